/*
 * Turns a rock's arrival at the truck into a miss: the truck and crowd react, the rock is removed,
 * and RocksController is told, which may rate the job.
 */
#include "game/minigames/city/truck_rock_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/hazards/hazard_hit.h"
#include "game/minigames/city/roccer_controller.h"
#include "game/minigames/city/rocks_controller.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(TruckRockController);

void TruckRockController::Start() {
    // Climbs from the truck's own object and stops at the nearest Animator; if there is none up to
    // the root, the handle stays empty.
    for (engine::Transform* t = &transform(); t && !animator; t = t->parent())
        animator = t->sceneObject().GetComponent<engine::Animator>();
}

void TruckRockController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Rock")) return;
    // A rock the machine has already burst is the player's, wherever it rolls.
    if (const RoccerController* rock = other.GetComponent<RoccerController>(); rock && rock->IsRunning()) return;
    hazard::Trigger(animator.Get(), "Rock");
    if (AudioManager* audio = AudioManager::instance()) audio->PlayRandomAudio({"Boo1", "Boo2", "Boo3"});
    engine::Transform* parent = other.transform().parent();
    // The parent goes with the rock; a rock without a parent is destroyed alone.
    engine::SceneObject& assembly = parent ? parent->sceneObject() : other.sceneObject();
    engine::Destroy(assembly);
    // Without this report the rock would stay in the in-play count and RockEnded could not reach
    // its rating.
    if (RocksController* rocks = engine::FindObjectOfType<RocksController>()) rocks->RockEnded();
}

}  // namespace game
