#pragma once
#include <functional>

#include "engine/core/runtime.h"

namespace game {

// Puts a pilot into every scene as it loads: runs its action on each scene load from its
// installation on. A fresh game (Runtime::Reset) drops the scene listeners, so the installer
// registers its listener again then. The runtime keeps a pointer to it: it lives as long as the
// process (a function's static).
class PilotInstaller : public engine::EngineSystem {
public:
    // Listens from now on and joins the runtime's systems.
    explicit PilotInstaller(std::function<void()> onSceneLoaded);
    void OnReset() override;

    // While set, no pilot is put into a scene: a replay plays the recorded hands alone.
    static inline bool suspended = false;

private:
    void Listen();
    std::function<void()> onSceneLoaded;
};

}  // namespace game
