#pragma once
#include "engine/core/component.h"

namespace engine {
class Collider;
}

namespace game {

// The trigger volume of a passing car: the machine reaching into the road is a crash that
// ends the level. Every car stops, the rig freezes, "VehicleCrash" plays and the failure
// manager takes over.
class CarCollider : public engine::Component {
    GB_COMPONENT(CarCollider, engine::Component)
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
