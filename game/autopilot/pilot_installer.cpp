/*
 * Hooks an action to scene loading; suspended is read at each load, not at installation.
 */
#include "game/autopilot/pilot_installer.h"

#include <utility>

namespace game {

PilotInstaller::PilotInstaller(std::function<void()> onSceneLoaded)
    : hook([action = std::move(onSceneLoaded)](engine::Scene&) {
          if (!suspended) action();
      }) {}

}  // namespace game
