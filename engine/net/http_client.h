#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/http_request.h"

namespace engine {

// HTTP on the main thread without blocking it: requests are started at once and advanced by Poll(),
// which the main loop calls once per frame. HTTPS verifies the peer; plain http is refused unless it
// goes to a loopback address (see url_policy.h). There are no time-outs here: callers count their own
// time and Cancel() what they give up on.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();  // cancels everything still in flight
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client the main loop polls.
    static HttpClient& Main();

    // Starts a request. A refused URL or header gives a request that has already failed.
    [[nodiscard]] HttpRequestPtr Send(HttpRequestDesc desc);
    [[nodiscard]] HttpRequestPtr Get(std::string url, HttpHeaderList headers = {});
    [[nodiscard]] HttpRequestPtr Post(std::string url, std::string body, HttpHeaderList headers = {});
    // A GET whose reply body is decoded into HttpRequest::Picture().
    [[nodiscard]] HttpRequestPtr GetPicture(std::string url);

    // Moves every request in flight forward as far as it can go without waiting. Never blocks.
    void Poll();

    std::size_t InFlightCount() const;
    // Cancels every request in flight.
    void CancelAll();
    // Cancels everything and closes the connections kept open for reuse (a fresh game).
    void Reset();

private:
    friend class HttpRequest;
    void Cancel(HttpRequest& request);
    // libcurl's write and header callbacks; `user` is the transfer of one request.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
    static void ReadHeaderLine(HttpRequest& request, std::string_view line);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
