#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// The dozer of the rock-rolling job. Push plays its push ("Push" trigger); the push animation
// raises PushEvent as the blade shoves, and the next rock rolls half a second later, so the
// dozer paces the rocks.
class DozerAnimatorController : public engine::Component {
    GB_COMPONENT(DozerAnimatorController, engine::Component)
public:
    GB_METHODS(Push, PushEvent)

    // Seconds of scaled game time from the push event to the next rock.
    static constexpr float NextRockDelay = 0.5f;

    void Push();
    // Raised by the push animation.
    void PushEvent();

    void Awake() override;

private:
    engine::Handle<engine::Animator> animator;
};

}  // namespace game
