#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
}

namespace game {

// The truck of the rock-rolling job: a rolling rock (tag "Rock") reaching its trigger volume is
// a miss. The truck rocks ("Rock" trigger), the crowd boos and the rock is gone.
class TruckRockController : public engine::Component {
    GB_COMPONENT(TruckRockController, engine::Component)
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Handle<engine::Animator> animator;
};

}  // namespace game
