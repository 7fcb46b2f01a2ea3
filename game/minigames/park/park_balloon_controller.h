#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
}

namespace game {

// A balloon tied in the park: a machine part (tag "Player") touching it sets it free (the
// "Float" animation trigger) and its collider goes off. No damage.
class ParkBalloonController : public engine::Component {
    GB_COMPONENT(ParkBalloonController, engine::Component)
public:
    // Taken on creation from the balloon's object or the nearest above it.
    engine::Handle<engine::Animator> animator;
    GB_FIELDS(animator)

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool Floated() const { return floated; }

private:
    bool floated = false;
};

}  // namespace game
