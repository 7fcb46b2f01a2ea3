/*
 * Turns a rock's physics contacts into sounds and objective counts. Ground contact arrives in
 * OnCollisionEnter, which acts once per rock and starts Settle to freeze the body when it stops.
 * Truck and bucket contact arrives in OnTriggerEnter, which neither reads nor sets landed. A count
 * is dropped when there is no checker to take it.
 */
#include "game/dirt/rocks/rock_controller.h"

#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/objectives/bucket_rock_status_checker.h"
#include "game/objectives/rock_status_checker.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(RockController);

namespace {
void PlaySound(const std::string& name) {
    if (AudioManager* audio = AudioManager::instance()) audio->Play(name);
}

// A rock that left where it lay; a scene without a rock objective counts nothing.
void CountRockMoved() {
    if (RockStatusChecker* checker = RockStatusChecker::instance()) checker->AddRocksMovedFromOriginalLocation();
}

// Adds two counts, the kind of truck and a moved rock, because this path does not pass through
// CountRockMoved.
void CountRockInTruck(bool rockTruck) {
    RockStatusChecker* checker = RockStatusChecker::instance();
    if (!checker) return;
    if (rockTruck)
        checker->AddRocksInRockTruck();
    else
        checker->AddRocksInDirtTruck();
    checker->AddRocksMovedFromOriginalLocation();
}
}  // namespace

void RockController::OnCollisionEnter(const engine::Collision& collision) {
    engine::SceneObject* other = collision.sceneObject;
    if (!other || !other->CompareTag("DirtColliderPhysics")) return;
    // A rock that bounces lands once: the bounces are neither another rock moved nor another
    // settling.
    if (landed) return;
    landed = true;
    PlaySound("Drop Rocks Ground");
    StartRoutine(Settle());
    // Ground of this name still gets the sound and the settling, and landed is already set, so a
    // later bounce onto other ground adds no moved rock either.
    if (other->name != "CheckDropPositionCollider") CountRockMoved();
}

engine::Routine RockController::Settle() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    // The body is fetched again after each wait because it may be gone by then, which ends the
    // loop.
    while (body && body->velocity.magnitude() > 1e-6f) {
        co_await engine::NextFrame{};
        body = GetComponent<engine::Rigidbody>();
    }
    if (engine::Collider* collider = GetComponent<engine::Collider>()) collider->isTrigger = true;
    // A trigger is not held up by the ground, so with gravity on and the body not kinematic the
    // rock would sink through it.
    if (body) {
        body->useGravity = false;
        body->isKinematic = true;
    }
}

void RockController::OnTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.sceneObject().tag;
    if (tag == "RockTruck") {
        PlaySound("Drop Rocks Truck");
        CountRockInTruck(true);
    } else if (tag == "DirtTruck") {
        PlaySound("Drop Rocks Truck");
        // Matches part of the tag, unlike the exact truck tags above.
        CountRockInTruck(false);
    } else if (tag.find("RockBucket") != std::string::npos) {
        PlaySound("Drop Rocks Truck");
        if (auto* bucket = other.GetComponent<BucketRockStatusChecker>()) bucket->AddRocksInBucket();
    }
}

}  // namespace game
