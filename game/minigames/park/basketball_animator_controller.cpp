/*
 * Uses an animation state as a gauge by holding it at a settable point.
 */
#include "game/minigames/park/basketball_animator_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace game {

GB_REGISTER_COMPONENT(BasketballAnimatorController);

void BasketballAnimatorController::Start() {
    if (!anim) anim = sceneObject().GetComponentInChildren<engine::Animator>(true);
}

void BasketballAnimatorController::Update() {
    // Replayed each frame so that the state's own playback cannot drift from the fill.
    if (engine::Animator* animator = anim.Get()) animator->Play("Fill", 0, normTime);
}

}  // namespace game
