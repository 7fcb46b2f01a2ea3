#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace game {

// A trigger volume around a survey stake: the machine breaks it once ("Break Stake", the
// trigger "Break" on the parent's animation controller) and the volume switches itself off.
// No damage.
class StakeBreakController : public engine::Component {
    GB_COMPONENT(StakeBreakController, engine::Component)
public:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Collider> hitCollider;
};

}  // namespace game
