#pragma once
#include "engine/core/component.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace game {

// A droppable rock: counts itself when it lands on the site's ground or in a truck or target
// bucket, and, once at rest, turns into a grabbable trigger that stays where it lies.
class RockController : public engine::Component {
    GB_COMPONENT(RockController, engine::Component)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The rock has touched the site's ground since it was made.
    bool Landed() const { return landed; }

private:
    engine::Routine Settle();
    bool landed = false;
};

}  // namespace game
