#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
}

namespace game {

// A trigger volume around a stack of steel beams: every entry of the machine knocks them
// (the trigger "Hit" on the parent's animation controller) and costs a damage point.
class IBeamHitCollider : public engine::Component {
    GB_COMPONENT(IBeamHitCollider, engine::Component)
public:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Handle<engine::Animator> animator;
};

}  // namespace game
