#pragma once

#include <string>
#include <string_view>

namespace engine {

// What the HTTP client makes of a URL before it sends anything. HTTPS goes anywhere (with the peer's
// certificate verified); plain http only to this machine: 127.0.0.0/8, ::1 or "localhost".
struct UrlCheck {
    bool allowed = false;
    bool loopback = false;  // the host is this machine
    std::string scheme;     // lower case, "" when the URL could not be read
    std::string host;       // as the URL parser gives it (IPv6 in brackets)
    std::string error;      // why the URL is refused; "" when allowed
};

UrlCheck CheckRequestUrl(std::string_view url);

// While set, every request that does not go to this machine is refused too, HTTPS included:
// tests and fuzzing use it so that no traffic can leave the machine whatever a reply says.
void SetLoopbackOnly(bool loopbackOnly);
bool LoopbackOnly();

// True for "localhost", any 127.x.x.x address and ::1 (with or without brackets).
bool IsLoopbackHost(std::string_view host);

}  // namespace engine
