#pragma once

namespace engine {

// Gives HttpClient::Main() its place in the frame: polled once per frame after everything else,
// so a reply that arrived is seen by routines resuming in the next frame. Install() is idempotent;
// the platform code calls it before its first request, so no start-up step is needed.
class NetSystem {
public:
    static void Install();
};

}  // namespace engine
