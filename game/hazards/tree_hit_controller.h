#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace engine {
class Collider;
}

namespace game {

// A trigger volume around a tree: the machine or the hoe-ram bit shakes it ("TreeHit", leaves,
// the trigger "Hit") at a quarter damage point per entry.
class TreeHitController : public engine::Component {
    GB_COMPONENT(TreeHitController, engine::Component)
public:
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::ParticleSystem> leaves;
    GB_FIELDS(animator, leaves)

    static constexpr float Damage = 0.25f;

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
