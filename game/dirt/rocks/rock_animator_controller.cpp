/*
 * Plays "Fill" at normTime on each Update, so a changed fill shows from the next one; an animator
 * already assigned is kept.
 */
#include "game/dirt/rocks/rock_animator_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace game {

GB_REGISTER_COMPONENT(RockAnimatorController);

void RockAnimatorController::Start() {
    if (!anim) anim = sceneObject().GetComponentInChildren<engine::Animator>(true);
}

void RockAnimatorController::Update() {
    if (engine::Animator* animator = anim.Get()) animator->Play("Fill", 0, normTime);
}

}  // namespace game
