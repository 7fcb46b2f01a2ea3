#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
}

namespace game {

// A ribbon strung across the park: a machine part (tag "Player") touching it cuts it (the "Cut"
// animation trigger) and its box collider goes off. No damage.
class RibbonsController : public engine::Component {
    GB_COMPONENT(RibbonsController, engine::Component)
public:
    engine::Handle<engine::Animator> animator;
    GB_FIELDS(animator)

    void OnTriggerEnter(engine::Collider& other) override;

    bool Cut() const { return cut; }

private:
    bool cut = false;
};

}  // namespace game
