/*
 * Handles a rolling rock from its trigger to its removal. Trigger and collision contacts both lead
 * to Hit, which lets the first touch by the machine through, starts HitRoutine and tells the
 * rocks' controller. HitRoutine freezes the roll, counts the rock, waits out the burst, reports
 * the end and destroys the assembly.
 */
#include "game/minigames/city/roccer_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/hazards/hazard_hit.h"
#include "game/minigames/city/rocks_controller.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(RoccerController);

void RoccerController::Awake() {
    // Searches from the rock's own object upwards and stops at the nearest animator, which may sit
    // on a parent.
    for (engine::Transform* t = &transform(); t && !animator; t = t->parent())
        animator = t->sceneObject().GetComponent<engine::Animator>();
    rocksController = engine::FindObjectOfType<RocksController>(true);
}

engine::SceneObject* RoccerController::Assembly() const {
    engine::Transform* parent = transform().parent();
    return parent ? &parent->sceneObject() : &sceneObject();
}

void RoccerController::Roll() { hazard::Trigger(animator.Get(), "Roll"); }

void RoccerController::OnTriggerEnter(engine::Collider& other) { Hit(other.sceneObject()); }

void RoccerController::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.sceneObject) Hit(*collision.sceneObject);
}

void RoccerController::Hit(const engine::SceneObject& other) {
    if (!other.CompareTag(hazard::PlayerTag) || isRunning) return;
    // Set before the routine starts, so a trigger and a collision from the same touch count as one
    // hit.
    isRunning = true;
    StartRoutine(HitRoutine());
    if (RocksController* rocks = rocksController.Get()) rocks->RaiseRockDestroyed();
}

engine::Routine RoccerController::HitRoutine() {
    // Speed 0 holds the rock in the pose it had when hit.
    if (engine::Animator* roll = animator.Get()) roll->speed = 0.0f;
    if (AudioManager* audio = AudioManager::instance())
        audio->PlayRandomAudio({"RoccerScore1", "RoccerScore2", "RoccerScore3"});
    float burst = 0.0f;
    if (engine::ParticleSystem* effect = particle.Get()) {
        effect->Play();
        // Without a particle effect the wait stays at 0 seconds.
        burst = effect->main.duration;
    }
    if (RocksController* rocks = rocksController.Get()) ++rocks->rocksDestroyed;
    co_await engine::Seconds(burst);
    // The controller is fetched again because it may have gone during the wait. Destroying comes
    // last, since the assembly includes this component's own object.
    if (RocksController* rocks = rocksController.Get()) rocks->RockEnded();
    isRunning = false;
    if (engine::SceneObject* assembly = Assembly()) engine::Destroy(*assembly);
}

}  // namespace game
