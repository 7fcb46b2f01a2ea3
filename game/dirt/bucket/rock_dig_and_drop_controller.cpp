/*
 * Collects rocks as a number and turns the number back into rock objects. OnTriggerEnter adds one
 * to currentFill and destroys the touched rock; when Update finds the bucket at its dumping angle,
 * DropStep takes one off and creates a copy of rockTemplate. isRunning holds back the next step
 * until the current one has finished its wait, and ShowFill passes each new ratio to the display
 * in use.
 */
#include "game/dirt/bucket/rock_dig_and_drop_controller.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/dirt/rocks/rock_controller.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(RockDigAndDropController);

RockDigAndDropController* RockDigAndDropController::instance() {
    return engine::FindObjectOfType<RockDigAndDropController>();
}

void RockDigAndDropController::Start() {
    colliders.clear();
    for (BoundsCollider* bounds : engine::FindObjectsOfType<BoundsCollider>()) colliders.push_back(bounds);
    // The alternate rig is the one display looked up here; the ordinary one has to be set on the
    // component.
    if (!alternateAnimatorController && isAlternate)
        alternateAnimatorController = AlternateExcavatorAnimatorController::instance();
}

void RockDigAndDropController::Update() {
    engine::Transform* bucket = transform().parent();
    const float angle = (bucket ? bucket->eulerAngles() : transform().eulerAngles()).z;
    // The angle test is shared with the dirt bucket, so a change to its limits affects both.
    isDrop = BucketDigAndDropController::IsDumpingAngle(angle);
    if (currentFill > 0 && isDrop && !isRunning) StartRoutine(DropStep());
}

// Disabling can cut a drop step short in its wait; a flag left set would block later drops.
void RockDigAndDropController::OnDisable() { isRunning = false; }

void RockDigAndDropController::OnTriggerEnter(engine::Collider& other) {
    if (IsFull()) return;
    if (other.sceneObject().CompareTag("Soil") || !other.CompareTag("RockGrab")) return;
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Scoop Rocks");
    currentFill = std::min(currentFill + 1, maxFill);
    // The lists must let go of the collider while it still exists, since its rock is destroyed
    // below.
    for (auto& bounds : colliders)
        if (BoundsCollider* volume = bounds.Get()) volume->RemoveColliderFromList(other);
    // The grab trigger may sit on a child of the rock; the rock is the object carrying the
    // rock behaviour.
    engine::SceneObject* rock = &other.sceneObject();
    // The climb starts at the collider's own object and stops at the nearest RockController. If
    // there is none, the collider's object itself is destroyed.
    for (engine::Transform* t = &other.transform(); t; t = t->parent()) {
        if (t->sceneObject().GetComponent<RockController>()) {
            rock = &t->sceneObject();
            break;
        }
    }
    engine::Destroy(*rock);
    ShowFill();
}

void RockDigAndDropController::ShowFill() {
    const float ratio = FillLevel();
    if (isAlternate) {
        if (AlternateExcavatorAnimatorController* rig = alternateAnimatorController.Get()) rig->SetBucketFill(ratio);
    } else if (RockAnimatorController* display = animatorController.Get()) {
        // Three rocks of a maximum of four set the display to 0.75.
        display->normTime = ratio;
    }
}

engine::Routine RockDigAndDropController::DropStep() {
    isRunning = true;
    currentFill = std::max(currentFill - 1, 0);
    ShowFill();
    if (const engine::SceneObject* original = rockTemplate.Get()) {
        engine::Vector3 position = rayCenter ? rayCenter->position() : transform().position();
        // The spread of up to 0.3 either way along z keeps successive rocks from appearing at the
        // same point.
        position.z += engine::Random::Range(-0.3f, 0.3f);
        engine::Instantiate(*original, position, engine::Quaternion::identity());
    }
    co_await engine::Seconds(0.2);
    isRunning = false;
}

}  // namespace game
