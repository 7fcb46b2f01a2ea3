#pragma once
#include <functional>
#include <utility>

#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"

namespace engine {

// Runs an action on every scene load from its creation on, for as long as the process lives
// (a function's static): a fresh game (Runtime::Reset) drops the scene listeners, so the hook
// registers its action again then. The runtime keeps a pointer to it.
class SceneLoadedHook final : public EngineSystem {
public:
    explicit SceneLoadedHook(std::function<void(Scene&)> onLoaded) : action(std::move(onLoaded)) {
        Listen();
        Runtime::AddSystem(this);
    }
    void OnReset() override { Listen(); }

private:
    void Listen() { SceneManager::AddSceneLoadedListener(action); }
    std::function<void(Scene&)> action;
};

}  // namespace engine
