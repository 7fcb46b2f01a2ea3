/*
 * Brings the drone down on its first contact with the player tag: the animation stops, the
 * explosion, sound and damage follow, and the object is destroyed after a delay.
 */
#include "game/hazards/drone_hit_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/hazards/hazard_hit.h"
#include "game/scoring/score_manager.h"

namespace game {

GB_REGISTER_COMPONENT(DroneHitController);

void DroneHitController::Awake() { animator = hazard::ParentAnimator(*this); }

void DroneHitController::OnTriggerEnter(engine::Collider& other) {
    if (hit || !other.CompareTag(hazard::PlayerTag)) return;
    // The drone lives on for DestroyDelay, so the flag keeps further machine parts from counting
    // damage again.
    hit = true;
    if (engine::Animator* anim = animator.Get()) anim->SetEnabled(false);
    if (ScoreManager::instance()) {
        if (engine::ParticleSystem* boom = explosion.Get()) boom->Play();
        hazard::PlaySound("Drone_Explode");
        hazard::CountDamageAt(*this, other, 1.0f, true);
    }
    // The parent goes too when there is one, taking everything below it along.
    engine::Transform* parent = transform().parent();
    engine::Destroy(parent ? parent->sceneObject() : sceneObject(), DestroyDelay);
}

}  // namespace game
