/*
 * Answers each entry of the machine or the bit with effects and a damage report, with no state to
 * limit repeats.
 */
#include "game/hazards/tree_hit_controller.h"

#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"
#include "game/hazards/hazard_hit.h"
#include "game/scoring/score_manager.h"

namespace game {

GB_REGISTER_COMPONENT(TreeHitController);

void TreeHitController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(hazard::BitTag) && !other.CompareTag(hazard::PlayerTag)) return;
    if (engine::ParticleSystem* effect = leaves.Get()) effect->Play();
    hazard::PlaySound("TreeHit");
    hazard::Trigger(animator.Get(), "Hit");
    // Small hits add up: four entries report 4 * 0.25 = 1 point.
    hazard::CountDamageAt(*this, other, Damage, true);
}

}  // namespace game
