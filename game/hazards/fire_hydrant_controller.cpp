/*
 * Turns a contact with the machine into a running water jet, and reports no damage.
 */
#include "game/hazards/fire_hydrant_controller.h"

#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"
#include "game/hazards/hazard_hit.h"

namespace game {

GB_REGISTER_COMPONENT(FireHydrantController);

void FireHydrantController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(hazard::PlayerTag)) return;
    engine::ParticleSystem* jet = water.Get();
    // A second machine part entering leaves a jet that is already playing undisturbed.
    if (jet && !jet->isPlaying()) jet->Play();
}

}  // namespace game
