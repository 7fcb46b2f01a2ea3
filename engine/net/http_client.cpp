// HTTP requests on libcurl's multi interface. Every request is an easy handle added to one multi
// handle; Poll() runs curl_multi_perform, which only does what the sockets allow right now, then
// collects finished transfers. Name resolution runs on curl's resolver thread, so nothing here waits.
// Reply headers are gathered per response: a status line starts a fresh set, which drops the headers
// of interim (1xx) and redirect responses.

#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <mutex>
#include <unordered_map>

#include "engine/net/url_policy.h"

namespace engine {
namespace {

// Runs curl's global set-up once, however many clients are built.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returns a view into the same characters, valid only as long as they are. Line ends are stripped
// at the back only, which turns the bare "\r\n" that closes a header block into an empty view.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

bool HasLineBreak(std::string_view text) {
    // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the
    // view would stop before it. A NUL matters because header lines are handed to curl as C
    // strings and would be cut there.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// What one easy handle points at while it runs: curl keeps the addresses of this object, its
// errorBuffer and its header list, and of the body inside the request. It therefore has to stay at
// one heap address and outlive the easy handle.
struct Transfer {
    HttpRequestPtr request;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Set by OnBody() so that Poll() can tell a reply over the limit from other write errors.
    bool tooLarge = false;
};

}  // namespace

// A request is in flight exactly while its transfer is in this map; multi is null when curl could
// not create it.
struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;

    // Takes the transfer out of the multi handle and frees it; the request lives on with whoever
    // still holds it.
    void Release(CURL* easy) {
        auto found = transfers.find(easy);
        if (found == transfers.end()) return;
        // The order counts: the easy handle leaves the multi handle before it is cleaned up, and
        // the header list and Transfer go last because the easy handle still refers to them.
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(found->second->headers);
        transfers.erase(found);
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // The easy handles must be removed before the multi handle they belong to is cleaned up.
    CancelAll();
    if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
}

HttpClient& HttpClient::Main() {
    static HttpClient client;
    return client;
}

HttpRequestPtr HttpClient::Get(std::string url, HttpHeaderList headers) {
    return Send({.method = HttpMethod::Get, .url = std::move(url), .headers = std::move(headers)});
}

HttpRequestPtr HttpClient::Post(std::string url, std::string body, HttpHeaderList headers) {
    return Send(
        {.method = HttpMethod::Post, .url = std::move(url), .headers = std::move(headers), .body = std::move(body)});
}

HttpRequestPtr HttpClient::GetPicture(std::string url) {
    return Send({.method = HttpMethod::Get, .url = std::move(url), .decodePicture = true});
}

HttpRequestPtr HttpClient::Send(HttpRequestDesc desc) {
    auto request = std::make_shared<HttpRequest>(std::move(desc));
    // Refusals are reported through the request itself, so callers get a non-null pointer and
    // check HasError(). owner_ stays null, which makes a later Cancel() do nothing.
    auto fail = [&](std::string error) {
        request->state_ = HttpState::Failed;
        request->error_ = std::move(error);
        return request;
    };

    const HttpRequestDesc& d = request->desc_;
    const UrlCheck check = CheckRequestUrl(d.url);
    if (!check.allowed) return fail(check.error);
    for (const auto& [name, value] : d.headers) {
        // A line break in a name or value would start another header line, and a colon in a name
        // would move the point where the value begins.
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
            return fail("refused request header \"" + std::string(Trim(name)) + "\": malformed name or value");
        }
    }
    if (impl_->multi == nullptr) return fail("the HTTP client could not start");

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return fail("out of memory");

    curl_easy_setopt(easy, CURLOPT_URL, d.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Groundbreaker/0.1");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::OnBody);
    // The raw pointer stays good after the unique_ptr is moved into the map, since the move leaves
    // the Transfer where it is.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpClient::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // Traffic to this machine never goes through a proxy named in the environment.
    if (check.loopback) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    if (d.followRedirects) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        // A sixth redirect fails the transfer. Without followRedirects a 3xx reply is simply the
        // final reply and ends as Done.
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }

    for (const auto& [name, value] : d.headers) {
        // "Name;" is how curl sends a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    if (d.method == HttpMethod::Post) {
        // Send the body straight away rather than waiting for a "100 Continue".
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl sends a request again on a fresh connection when a reused one dies before any
        // reply byte arrives. The server may have acted on the first copy already (an event
        // stored, then the connection dropped), so a POST never rides a kept-alive connection:
        // one attempt per call, and the caller decides about trying again.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        // With the size given, the body may contain NUL bytes. curl does not copy the data, so it
        // must stay unchanged in desc_ until the transfer is released.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(d.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, d.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (transfer->headers != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        // The transfer is not in the map yet, so Release() would not find it and the curl objects
        // are freed by hand.
        curl_slist_free_all(transfer->headers);
        curl_easy_cleanup(easy);
        return fail("the HTTP client could not start the request");
    }
    request->owner_ = this;
    impl_->transfers.emplace(easy, std::move(transfer));
    return request;
}

std::size_t HttpClient::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    HttpRequest& request = *transfer->request;
    const std::size_t bytes = size * count;
    // Tested before appending, so the body never passes the limit. With a limit of 10 and 8 bytes
    // held, a chunk of 2 is taken and a chunk of 3 is refused whole.
    if (request.body_.size() + bytes > request.desc_.maxReplyBytes) {
        transfer->tooLarge = true;
        return 0;  // curl stops with a write error
    }
    request.body_.append(data, bytes);
    return bytes;
}

std::size_t HttpClient::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    ReadHeaderLine(*transfer->request, std::string_view(data, size * count));
    return size * count;
}

void HttpClient::ReadHeaderLine(HttpRequest& request, std::string_view line) {
    const std::string_view text = Trim(line);
    if (text.empty()) return;
    if (text.size() >= 5 && text.substr(0, 5) == "HTTP/") {
        request.headers_.clear();
        request.headers_["STATUS"] = std::string(text);
        // "HTTP/1.1 404 Not Found": three digits follow the first space.
        long code = 0;
        const std::size_t space = text.find(' ');
        // In "HTTP/2 200" the space is at 6 and the length is 10, so 6 + 4 just fits and the
        // digits at 7 to 9 build 2, 20, 200. A shorter line or a non-digit leaves the code at 0.
        if (space != std::string_view::npos && space + 4 <= text.size()) {
            for (std::size_t i = space + 1; i < space + 4; ++i) {
                if (text[i] < '0' || text[i] > '9') {
                    code = 0;
                    break;
                }
                code = code * 10 + (text[i] - '0');
            }
        }
        request.statusCode_ = code;
        return;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return;
    const std::string name(Trim(text.substr(0, colon)));
    const std::string value(Trim(text.substr(colon + 1)));
    // Names are matched with their case as received. A second "Vary: B" after "Vary: A" makes the
    // entry "A, B".
    auto [entry, added] = request.headers_.try_emplace(name, value);
    if (!added) entry->second += ", " + value;
}

void HttpClient::Poll() {
    if (impl_->multi == nullptr || impl_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        // The message becomes invalid once its easy handle is removed, so the handle and result
        // are copied out before Release().
        const CURLcode result = message->data.result;
        auto found = impl_->transfers.find(easy);
        if (found == impl_->transfers.end()) continue;
        Transfer& transfer = *found->second;
        HttpRequestPtr request = transfer.request;  // outlives Release()
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // curl reports 0 when it has no response code; the value read from the status line then
        // stays.
        if (status > 0) request->statusCode_ = status;

        if (result != CURLE_OK) {
            request->state_ = HttpState::Failed;
            if (transfer.tooLarge) {
                request->error_ = "reply larger than " + std::to_string(request->desc_.maxReplyBytes) + " bytes";
            } else if (transfer.errorBuffer[0] != '\0') {
                // Copied into the request's own string, since the buffer is freed with the
                // Transfer.
                request->error_ = transfer.errorBuffer;
            } else {
                request->error_ = curl_easy_strerror(result);
            }
        } else {
            request->state_ = HttpState::Done;
            // A 404 is still Done, with the status line as its error, and its body is not decoded
            // as a picture.
            if (request->statusCode_ >= 400) {
                auto line = request->headers_.find("STATUS");
                request->error_ = line != request->headers_.end()
                                      ? line->second
                                      : "HTTP status " + std::to_string(request->statusCode_);
            } else if (request->desc_.decodePicture) {
                ImageDecodeResult decoded = DecodeImage(request->body_);
                if (decoded.image) {
                    request->picture_ = std::move(decoded.image);
                } else {
                    request->error_ = decoded.error;
                }
            }
        }
        request->owner_ = nullptr;
        impl_->Release(easy);
    }
}

void HttpClient::Cancel(HttpRequest& request) {
    for (auto& [easy, transfer] : impl_->transfers) {
        if (transfer->request.get() != &request) continue;
        // The map may hold the last reference, so this one keeps the request alive until the
        // function returns.
        HttpRequestPtr keep = transfer->request;
        request.state_ = HttpState::Cancelled;
        request.error_ = "cancelled";
        request.owner_ = nullptr;
        impl_->Release(easy);
        // Release() erased the entry the loop stands on, so the loop must not go on.
        return;
    }
}

std::size_t HttpClient::InFlightCount() const { return impl_->transfers.size(); }

void HttpClient::Reset() {
    CancelAll();
    if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
    // Open connections belong to the multi handle, so replacing it drops them. If this fails,
    // Send() refuses requests and Poll() does nothing.
    impl_->multi = curl_multi_init();
}

// Each Cancel() erases one entry, so begin() is read afresh every time round and the loop ends
// with an empty map.
void HttpClient::CancelAll() {
    while (!impl_->transfers.empty()) Cancel(*impl_->transfers.begin()->second->request);
}

void HttpRequest::Cancel() {
    if (state_ != HttpState::InFlight || owner_ == nullptr) return;
    owner_->Cancel(*this);
}

}  // namespace engine
