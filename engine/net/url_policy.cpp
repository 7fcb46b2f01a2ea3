/*
 * Turns a URL into a verdict using libcurl's URL parser. CheckRequestUrl reads the scheme and host
 * from the parsed handle, has IsLoopbackHost classify the host, applies the scheme rule and then
 * the process-wide loopback switch. The verdict starts out refused, so an early return only has to
 * set the error.
 */
#include "engine/net/url_policy.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace engine {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// libcurl allocates the returned text, so it is copied and then released with curl_free. A part
// that cannot be read gives "".
std::string GetPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

bool loopbackOnly = false;

}  // namespace

void SetLoopbackOnly(bool value) { loopbackOnly = value; }
bool LoopbackOnly() { return loopbackOnly; }

bool IsLoopbackHost(std::string_view host) {
    std::string name = Lower(host);
    if (name == "localhost") return true;
    // inet_pton wants a bare address, so "[::1]" becomes "::1".
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    in_addr v4{};
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) {
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    }
    return false;
}

UrlCheck CheckRequestUrl(std::string_view url) {
    UrlCheck check;
    if (url.empty()) {
        check.error = "empty URL";
        return check;
    }
    // The explicit length 3 keeps the null in the search set. A null let through would cut c_str()
    // short, and libcurl would check less than the caller passed.
    if (url.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        check.error = "URL contains a line break or a null character";
        return check;
    }
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) {
        check.error = "out of memory";
        return check;
    }
    const std::string text(url);
    const CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0);
    if (code != CURLUE_OK) {
        check.error = std::string("malformed URL (") + curl_url_strerror(code) + "): " + text;
        return check;
    }
    check.scheme = Lower(GetPart(parsed.get(), CURLUPART_SCHEME));
    check.host = GetPart(parsed.get(), CURLUPART_HOST);
    check.loopback = IsLoopbackHost(check.host);
    if (check.scheme == "https") {
        check.allowed = true;
    } else if (check.scheme == "http") {
        check.allowed = check.loopback;
        if (!check.allowed) {
            check.error = "refused plain http to " + check.host +
                          ": only https, or http to this machine (127.0.0.0/8, ::1, localhost), is allowed";
        }
    } else {
        check.error = "refused URL with scheme \"" + check.scheme + "\": only https and loopback http";
    }
    // Runs last and can only withdraw permission, so remote https accepted above is refused here.
    if (check.allowed && loopbackOnly && !check.loopback) {
        check.allowed = false;
        check.error = "refused " + check.host + ": only this machine may be reached here";
    }
    return check;
}

}  // namespace engine
