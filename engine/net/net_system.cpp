#include "engine/net/net_system.h"

#include "engine/core/runtime.h"
#include "engine/net/http_client.h"

namespace engine {
namespace {

class NetFramePoller final : public EngineSystem {
public:
    void OnFrameEnd() override { HttpClient::Main().Poll(); }
    // A fresh game: nothing in flight may report into it, and no connection is kept.
    void OnReset() override { HttpClient::Main().Reset(); }
};

NetFramePoller& Poller() {
    static NetFramePoller poller;
    return poller;
}

bool installed = false;

}  // namespace

void NetSystem::Install() {
    if (installed) return;
    installed = true;
    Runtime::AddSystem(&Poller());
}

bool NetSystem::Installed() { return installed; }

}  // namespace engine
