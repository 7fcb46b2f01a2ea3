#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"

namespace game {

// A trigger volume around a playground swing. It takes two hits from the machine, each a
// damage point with its own sound and animation ("Swing1"/"Hit1", then "Swing2"/"Hit2"); after
// the second the volume switches itself off.
class SwingHitController : public engine::Component {
    GB_COMPONENT(SwingHitController, engine::Component)
public:
    engine::Handle<engine::Animator> animator;
    // Played on each hit; may be empty.
    engine::Handle<engine::ParticleSystem> damage;
    GB_FIELDS(animator, damage)

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool FirstHit() const { return firstHit; }

private:
    engine::Handle<engine::Collider> hitCollider;
    bool firstHit = false;
};

}  // namespace game
