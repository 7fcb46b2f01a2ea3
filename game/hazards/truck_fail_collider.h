#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
}

namespace game {

// The trigger volume around the dump truck's cab: the machine hitting the cab is a crash that
// ends the level. The truck stops, the rig freezes, "VehicleCrash" plays and the failure
// manager takes over.
class TruckFailCollider : public engine::Component {
    GB_COMPONENT(TruckFailCollider, engine::Component)
public:
    // The truck's animation controller; may be empty (a parked truck).
    engine::Handle<engine::Animator> truckAnimator;
    GB_FIELDS(truckAnimator)

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
