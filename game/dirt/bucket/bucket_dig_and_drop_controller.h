#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/physics/physics.h"
#include "game/dirt/bucket/drop_event.h"
#include "game/dirt/bucket/drop_event_args.h"
#include "game/excavator/alternate_excavator_animator_controller.h"
#include "game/excavator/bounds_collider.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/objectives/load_carrier.h"

namespace game {

class GenerateDirtGrid;

// The dirt bucket's trigger volume (a child of the bucket). Scoops grid cells and pile cubes one
// unit at a time into an abstract load; while the bucket is curled past the dumping angle the
// load leaves one unit per step, each cast straight down to find where it lands.
class BucketDigAndDropController : public engine::Component, public LoadCarrier {
    GB_COMPONENT(BucketDigAndDropController, engine::Component)
public:
    bool isAlternate = false;
    int currentFill = 0;
    engine::Vector3 direction{0, -1, 0};
    // The last drop cast.
    engine::RaycastHit hit;
    float maxDistance = 9.0f;
    bool isRunning = false;
    // Every bounds volume of the scene, found at start.
    std::vector<engine::Handle<BoundsCollider>> colliders;
    // Layers the drop cast skips; inverted at start into the layers it can hit.
    int layerMask = 256;
    int maxFill = 0;
    engine::Handle<ExcavatorAnimatorController> animatorController;
    engine::Handle<AlternateExcavatorAnimatorController> alternateAnimatorController;
    engine::Handle<GenerateDirtGrid> generateDirtGrid;
    // Raised for every unit that lands, with this controller as the sender.
    DropEvent<BucketDigAndDropController> Drop;
    engine::Handle<engine::Transform> rayCenter;
    bool isDrop = false;
    void VisitFields(engine::FieldVisitor& v) override;

    bool IsEmpty() const { return currentFill <= 0; }
    LoadKind CarriedKind() const override { return LoadKind::Dirt; }
    bool IsCarrying() const override { return !IsEmpty(); }
    float LoadShare() const override {
        return maxFill > 0 ? std::clamp(static_cast<float>(currentFill) / static_cast<float>(maxFill), 0.0f, 1.0f)
                           : 0.0f;
    }
    bool IsFull() const { return currentFill >= maxFill; }
    float FillLevel() const { return static_cast<float>(currentFill) / static_cast<float>(maxFill); }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Raises Drop when anyone listens.
    virtual void OnDrop(const engine::RaycastHit& dropHit);

    // The bucket's tip angle makes it dump: Euler Z strictly inside 238..360 or 0..10 degrees.
    static bool IsDumpingAngle(float eulerZ);

private:
    engine::Routine DropStep();
    void ShowFill();
};

}  // namespace game
