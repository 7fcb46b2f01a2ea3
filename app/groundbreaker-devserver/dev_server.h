#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "app/groundbreaker-devserver/dev_database.h"

namespace devserver {

// Development defaults of the two keys. They only unlock this local stand-in; a real deployment sets
// its own through the command line or the environment.
inline constexpr const char* kDevelopmentApiKey = "GroundbreakerDevServerLocalKey0000000000";
inline constexpr const char* kDevelopmentGeocodeKey = "GroundbreakerDevGeocodeLocalKey00000000";

struct DevServerSettings {
    std::string apiKey = kDevelopmentApiKey;          // required in "x-api-key" on /crewers/ calls
    std::string geocodeKey = kDevelopmentGeocodeKey;  // required as "key" of a geocoding request
    std::int64_t accessTtl = 3600;                    // seconds an access token lives
    std::int64_t refreshTtl = 30 * 24 * 3600;         // seconds a refresh token lives
    std::function<std::int64_t()> now;                // Unix seconds; the system clock when empty
    bool logRequests = true;                          // one line per request on stdout (no bodies)
    std::size_t maxConnections = 1024;                // connections served at once (one thread each)
    int listenBacklog = 1024;                         // connections waiting to be accepted (the kernel caps it)
    std::size_t keepAliveRequests = 100000;           // requests one kept-alive connection may carry
    time_t keepAliveSeconds = 5;                      // an idle kept-alive connection closes after this
};

// One answer to a POST: its HTTP status and JSON body.
struct PostAnswer {
    int status = 200;
    std::string body;
};

// The local stand-in for the platform backend: the account calls under /crewers/, the
// reverse-geocoding request form, and generated pictures for badges and ads under /pictures/.
// Listens on 127.0.0.1 only.
class DevServer {
public:
    DevServer(DevDatabase& database, DevServerSettings settings);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds 127.0.0.1:port; port 0 takes a free one. Returns the port, or -1 when binding failed.
    int Bind(int port);
    // Serves until Stop(); call after Bind().
    void Run();
    // Safe from any thread.
    void Stop();
    bool IsRunning() const;

    // Answers a POST to a /crewers/ path as the HTTP server does once the API key is accepted; 404 for
    // another path. For driving the handlers without a socket (the request-body fuzzer). Safe from any
    // thread, with or without Run().
    PostAnswer AnswerPost(std::string_view path, const std::string& body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
