#pragma once
#include "engine/core/component.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace game {

// A truck's load volume: dirt that lands in it is hidden and no longer solid. The cube stays
// active (its pool does not reuse it) and stays in the grid's pile list, where the truck checks
// count it.
class TruckCollidersController : public engine::Component {
    GB_COMPONENT(TruckCollidersController, engine::Component)
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Load(engine::SceneObject& pile);
};

}  // namespace game
