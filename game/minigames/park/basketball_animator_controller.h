#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// Shows the ball in the bucket: the "Fill" state on layer 0 held at normTime (0 empty, 1 full).
class BasketballAnimatorController : public engine::Component {
    GB_COMPONENT(BasketballAnimatorController, engine::Component)
public:
    // Its own animation controller, taken at start.
    engine::Handle<engine::Animator> anim;
    float normTime = 0.0f;
    GB_FIELDS(anim, normTime)

    void Start() override;
    void Update() override;
    void SetBucketFill(float normalizedTime) { normTime = normalizedTime; }
};

}  // namespace game
