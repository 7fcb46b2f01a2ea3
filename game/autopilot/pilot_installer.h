#pragma once
#include <functional>

#include "engine/core/scene_loaded_hook.h"

namespace game {

// Puts a pilot into every scene as it loads: runs its action on each scene load from its
// installation on, unless pilots are suspended. Lives as long as the process (a function's static).
class PilotInstaller {
public:
    explicit PilotInstaller(std::function<void()> onSceneLoaded);

    // While set, no pilot is put into a scene: a replay plays the recorded hands alone.
    static inline bool suspended = false;

private:
    engine::SceneLoadedHook hook;
};

}  // namespace game
