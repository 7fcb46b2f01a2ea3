/*
 * Takes a swing through two stages of damage: firstHit selects the stage, and the disabled box
 * collider marks the end. Both stages share the particle effect and the damage report.
 */
#include "game/hazards/swing_hit_controller.h"

#include "engine/core/component_registry.h"
#include "engine/physics/box_collider.h"
#include "game/hazards/hazard_hit.h"
#include "game/scoring/score_manager.h"

namespace game {

GB_REGISTER_COMPONENT(SwingHitController);

void SwingHitController::Awake() { hitCollider = GetComponent<engine::BoxCollider>(); }

void SwingHitController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(hazard::PlayerTag)) return;
    engine::Collider* own = hitCollider.Get();
    // Entries that still arrive after the second hit are dropped here, before the effect or the
    // damage report.
    if (own && !own->enabled()) return;
    if (engine::ParticleSystem* effect = damage.Get()) effect->Play();
    if (!firstHit) {
        firstHit = true;
        hazard::PlaySound("Swing1");
        hazard::Trigger(animator.Get(), "Hit1");
    } else {
        if (own) own->SetEnabled(false);
        hazard::PlaySound("Swing2");
        hazard::Trigger(animator.Get(), "Hit2");
    }
    hazard::CountDamageAt(*this, other, 1.0f, true);
}

}  // namespace game
