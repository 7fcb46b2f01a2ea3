#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// Shows how full the rock bucket is: the "Fill" state on layer 0 held at normTime.
class RockAnimatorController : public engine::Component {
    GB_COMPONENT(RockAnimatorController, engine::Component)
public:
    engine::Handle<engine::Animator> anim;
    float normTime = 0.0f;
    GB_FIELDS(anim, normTime)

    void Start() override;
    void Update() override;
    void SetBucketFill(float normalizedTime) { normTime = normalizedTime; }
};

}  // namespace game
