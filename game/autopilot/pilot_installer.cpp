#include "game/autopilot/pilot_installer.h"

#include <utility>

#include "engine/core/scene_manager.h"

namespace game {

PilotInstaller::PilotInstaller(std::function<void()> onSceneLoaded_) : onSceneLoaded(std::move(onSceneLoaded_)) {
    Listen();
    engine::Runtime::AddSystem(this);
}

void PilotInstaller::OnReset() { Listen(); }

void PilotInstaller::Listen() {
    engine::SceneManager::AddSceneLoadedListener([action = onSceneLoaded](engine::Scene&) {
        if (!suspended) action();
    });
}

}  // namespace game
