/*
 * Passes each machine contact on to the parent's animator and the damage count. Nothing is
 * remembered between entries, so two machine parts entering report damage twice.
 */
#include "game/hazards/i_beam_hit_collider.h"

#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"
#include "game/hazards/hazard_hit.h"
#include "game/scoring/score_manager.h"

namespace game {

GB_REGISTER_COMPONENT(IBeamHitCollider);

void IBeamHitCollider::Awake() { animator = hazard::ParentAnimator(*this); }

void IBeamHitCollider::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(hazard::PlayerTag)) return;
    hazard::Trigger(animator.Get(), "Hit");
    hazard::CountDamageAt(*this, other, 1.0f, true);
}

}  // namespace game
