#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace game {

// A trigger volume under a barrel. When the machine runs into it the barrel falls over (the
// trigger "Fall" on the parent's animation controller) and the volume stops counting: it
// leaves every foundation bounds volume and is disabled. No damage.
class BarrelHitController : public engine::Component {
    GB_COMPONENT(BarrelHitController, engine::Component)
public:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Collider> hitCollider;
};

}  // namespace game
