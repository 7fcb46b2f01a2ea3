#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/dirt/rocks/rock_animator_controller.h"
#include "game/excavator/alternate_excavator_animator_controller.h"
#include "game/excavator/bounds_collider.h"
#include "game/objectives/load_carrier.h"

namespace engine {
class Collider;
}

namespace game {

// The rock bucket's trigger volume: grabs rocks (their "RockGrab" triggers) into a count and, at
// the dumping angle, drops them again one by one as physical rocks.
class RockDigAndDropController : public engine::Component, public LoadCarrier {
    GB_COMPONENT(RockDigAndDropController, engine::Component)
public:
    bool isAlternate = false;
    int currentFill = 0;
    bool isRunning = false;
    std::vector<engine::Handle<BoundsCollider>> colliders;
    int maxFill = 0;
    engine::Handle<RockAnimatorController> animatorController;
    engine::Handle<AlternateExcavatorAnimatorController> alternateAnimatorController;
    engine::Handle<engine::Transform> rayCenter;
    bool isDrop = false;
    // The rock a drop creates.
    engine::Handle<engine::SceneObject> rockTemplate;
    GB_FIELDS(isAlternate, currentFill, isRunning, maxFill, animatorController, alternateAnimatorController, rayCenter,
              isDrop, rockTemplate)

    bool IsEmpty() const { return currentFill <= 0; }
    LoadKind CarriedKind() const override { return LoadKind::Rocks; }
    bool IsCarrying() const override { return !IsEmpty(); }
    bool IsFull() const { return currentFill >= maxFill; }
    float FillLevel() const { return static_cast<float>(currentFill) / static_cast<float>(maxFill); }

    // The scene's rock bucket, or nullptr.
    static RockDigAndDropController* instance();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine DropStep();
    void ShowFill();
};

}  // namespace game
