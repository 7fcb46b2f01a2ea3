/*
 * Counts dirt into the bucket as trigger contacts arrive and lets it out again in timed steps.
 * OnTriggerEnter raises currentFill and has the grid remove the touched cell or cube; Update
 * watches the bucket's angle and starts DropStep, which casts for the landing place, raises Drop
 * and lowers currentFill. Both paths end in ShowFill, so the rig's display follows the count.
 * Start must run before the first drop because it turns layerMask into the form the cast needs.
 */
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(BucketDigAndDropController);

void BucketDigAndDropController::VisitFields(engine::FieldVisitor& v) {
    Super::VisitFields(v);
    engine::VisitField(v, "isAlternate", isAlternate);
    engine::VisitField(v, "currentFill", currentFill);
    engine::VisitField(v, "direction", direction);
    engine::VisitField(v, "maxDistance", maxDistance);
    engine::VisitField(v, "isRunning", isRunning);
    engine::VisitField(v, "layerMask", layerMask);
    engine::VisitField(v, "maxFill", maxFill);
    engine::VisitField(v, "animatorController", animatorController);
    engine::VisitField(v, "alternateAnimatorController", alternateAnimatorController);
    engine::VisitField(v, "generateDirtGrid", generateDirtGrid);
    engine::VisitField(v, "rayCenter", rayCenter);
    engine::VisitField(v, "isDrop", isDrop);
}

// fmod keeps the sign, so negative angles are shifted up by a full turn first: -5 becomes 355 and
// dumps, while 370 becomes 10 and does not. Exactly 0 is outside both ranges.
bool BucketDigAndDropController::IsDumpingAngle(float eulerZ) {
    float a = std::fmod(eulerZ, 360.0f);
    if (a < 0) a += 360.0f;
    return (a > 238.0f && a < 360.0f) || (a > 0.0f && a < 10.0f);
}

void BucketDigAndDropController::Start() {
    colliders.clear();
    for (BoundsCollider* bounds : engine::FindObjectsOfType<BoundsCollider>()) colliders.push_back(bounds);
    // The default 256 is bit 8, so after the inversion the cast can hit every layer except 8.
    layerMask = ~layerMask;
    // The prefab piece on the bucket does not know the scene it lands in: take the scene's rig
    // and grid when the scene left them unset.
    if (!animatorController && !isAlternate) animatorController = ExcavatorAnimatorController::instance();
    if (!alternateAnimatorController && isAlternate)
        alternateAnimatorController = AlternateExcavatorAnimatorController::instance();
    if (!generateDirtGrid) generateDirtGrid = GenerateDirtGrid::instance();
}

void BucketDigAndDropController::Update() {
    engine::Transform* bucket = transform().parent();
    // The trigger volume hangs below the bucket, so the parent's angle counts; without a parent
    // its own is used.
    const float angle = (bucket ? bucket->eulerAngles() : transform().eulerAngles()).z;
    isDrop = IsDumpingAngle(angle);
    // isRunning keeps a second step from starting while one still waits, so units leave one at a
    // time.
    if (currentFill > 0 && isDrop && !isRunning) StartRoutine(DropStep());
}

void BucketDigAndDropController::OnDisable() {
    // Disabling ends a drop step during its wait; the next one must still be able to start.
    isRunning = false;
}

void BucketDigAndDropController::OnTriggerEnter(engine::Collider& other) {
    // Nothing is scooped while the bucket dumps. With maxFill at 0 the bucket counts as full and
    // takes nothing either.
    if (isDrop || IsFull()) return;
    if (other.CompareTag("Soil") || other.sceneObject().layer != 9) return;
    const bool pile = other.CompareTag("Pile");
    if (!pile && !other.CompareTag("Dirt")) return;

    if (AudioManager* audio = AudioManager::instance()) audio->Play("Dig Dirt");
    currentFill = std::min(currentFill + 1, maxFill);
    // The bounds volumes have to forget the collider here, because the grid switches it off right
    // afterwards.
    for (auto& bounds : colliders)
        if (BoundsCollider* volume = bounds.Get()) volume->RemoveColliderFromList(other);
    if (GenerateDirtGrid* grid = generateDirtGrid.Get()) {
        if (pile)
            grid->DestroyPile(other);
        else
            grid->DestroyDirt(other);
    }
    ShowFill();
}

void BucketDigAndDropController::ShowFill() {
    const float ratio = FillLevel();
    if (isAlternate) {
        if (AlternateExcavatorAnimatorController* rig = alternateAnimatorController.Get()) rig->SetBucketFill(ratio);
    } else if (ExcavatorAnimatorController* rig = animatorController.Get()) {
        rig->SetBucketFill(ratio);
    }
}

void BucketDigAndDropController::OnDrop(const engine::RaycastHit& dropHit) {
    if (Drop.HasSubscribers()) Drop.Raise(*this, DropEventArgs{dropHit});
}

engine::Routine BucketDigAndDropController::DropStep() {
    isRunning = true;
    const engine::Vector3 origin = rayCenter ? rayCenter->position() : transform().position();
    const bool found = engine::Physics::Raycast(origin, direction, hit, maxDistance, layerMask);
    // Drop is raised before the count falls, so a handler that reads currentFill still sees this
    // unit in the load. The unit leaves the bucket on a miss too, but then no event is raised.
    if (found && currentFill > 0) OnDrop(hit);
    currentFill = std::max(currentFill - 1, 0);
    ShowFill();
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Drop Dirt");
    // The wait sets the pace at 20 units a second at most, so a load of 10 needs about half a
    // second.
    co_await engine::Seconds(0.05);
    isRunning = false;
}

}  // namespace game
