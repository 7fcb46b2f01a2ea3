#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace engine {
class Collider;
}

namespace game {

// A trigger volume under a hovering drone. Hit by the machine, the drone stops (its parent's
// animation controller is disabled) and is gone DestroyDelay seconds later; in a scored level
// it also explodes with "Drone_Explode" and costs a damage point. It reacts once.
class DroneHitController : public engine::Component {
    GB_COMPONENT(DroneHitController, engine::Component)
public:
    // Played on a hit in a scored level; may be empty.
    engine::Handle<engine::ParticleSystem> explosion;
    GB_FIELDS(explosion)

    // Seconds of scaled game time from the hit to the drone's removal.
    static constexpr float DestroyDelay = 0.75f;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Handle<engine::Animator> animator;
    bool hit = false;
};

}  // namespace game
