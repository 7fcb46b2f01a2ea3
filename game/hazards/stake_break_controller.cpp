/*
 * Breaks the stake on the first machine contact, with the enabled state of its own box collider as
 * the record that it is broken.
 */
#include "game/hazards/stake_break_controller.h"

#include "engine/core/component_registry.h"
#include "engine/physics/box_collider.h"
#include "game/hazards/hazard_hit.h"

namespace game {

GB_REGISTER_COMPONENT(StakeBreakController);

void StakeBreakController::Awake() {
    animator = hazard::ParentAnimator(*this);
    hitCollider = GetComponent<engine::BoxCollider>();
}

void StakeBreakController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(hazard::PlayerTag)) return;
    engine::Collider* own = hitCollider.Get();
    // Another part's entry may still arrive after the volume was switched off; it must not replay
    // the break.
    if (own && !own->enabled()) return;
    if (own) own->SetEnabled(false);
    hazard::PlaySound("Break Stake");
    hazard::Trigger(animator.Get(), "Break");
}

}  // namespace game
