/*
 * Starts the failure sound, then clears the listed objects before the panel plays.
 */
#include "game/scoring/level_fail_animator.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(LevelFailAnimator);

void LevelFailAnimator::Fail() {
    PlaySound("Task Fail");
    TurnOffObjects();
    ShowPanel();
}

}  // namespace game
