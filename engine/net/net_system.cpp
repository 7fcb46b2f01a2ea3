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

}  // namespace

void NetSystem::Install() { Runtime::InstalledSystem<NetFramePoller>(); }

}  // namespace engine
