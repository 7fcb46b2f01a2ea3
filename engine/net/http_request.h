#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/rgba_image.h"

namespace engine {

class HttpClient;

enum class HttpMethod { Get, Post };

// Header name and value, sent in list order.
using HttpHeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestDesc {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpHeaderList headers;
    std::string body;                              // sent as is with a POST; ignored for a GET
    bool decodePicture = false;                    // decode the reply body into Picture() when it arrives
    bool followRedirects = false;                  // redirects may lead to https only
    std::size_t maxReplyBytes = 32 * 1024 * 1024;  // a longer body fails the request
};

enum class HttpState {
    InFlight,   // sent, no outcome yet
    Done,       // a complete reply arrived (its status may still be an HTTP error)
    Failed,     // refused, or no complete reply (connection, TLS, size limit...)
    Cancelled,  // Cancel() was called while in flight
};

// One HTTP exchange. Created by HttpClient, advanced only by HttpClient::Poll(), so its state changes
// between frames and never while a component's step runs. Shared: the client keeps it alive while in
// flight, and a caller may keep it as long as it likes.
class HttpRequest {
public:
    explicit HttpRequest(HttpRequestDesc desc) : desc_(std::move(desc)) {}

    const HttpRequestDesc& Desc() const { return desc_; }
    HttpState State() const { return state_; }
    bool IsDone() const { return state_ != HttpState::InFlight; }

    // True when the request failed, was refused or cancelled, when the reply has an HTTP error status
    // (400 and above), or when a picture was asked for and could not be decoded.
    bool HasError() const { return !error_.empty(); }
    // Empty when there is no error; for an HTTP error status it is the status line.
    const std::string& Error() const { return error_; }

    // The reply's status code, 0 while no status line has arrived.
    long StatusCode() const { return statusCode_; }
    // Reply headers by name as received, repeated names joined with ", ". The entry "STATUS" holds the
    // status line, such as "HTTP/1.1 404 Not Found". Empty while nothing has arrived.
    const std::map<std::string, std::string>& Headers() const { return headers_; }
    // The reply body as received (bytes, usually UTF-8 text).
    const std::string& Text() const { return body_; }
    // The decoded picture when decodePicture was set and decoding worked; null otherwise.
    const RgbaImage* Picture() const { return picture_ ? &*picture_ : nullptr; }

    // Stops a request in flight; a later reply is dropped. Does nothing once the request is done.
    void Cancel();

private:
    friend class HttpClient;

    HttpRequestDesc desc_;
    HttpState state_ = HttpState::InFlight;
    std::string error_;
    long statusCode_ = 0;
    std::map<std::string, std::string> headers_;
    std::string body_;
    std::optional<RgbaImage> picture_;
    HttpClient* owner_ = nullptr;  // cleared when the request leaves the client
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

}  // namespace engine
