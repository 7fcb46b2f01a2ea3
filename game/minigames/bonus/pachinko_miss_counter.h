#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace game {

// Counts the pachinko balls (tag "RockGrab") inside an area of the game: the miss trough, the
// balls still waiting to be picked up, the balls on the board. A ball counts while it touches
// or stays in the area's volume and stops counting when it leaves or is gone.
class PachinkoMissCounter : public engine::Component {
    GB_COMPONENT(PachinkoMissCounter, engine::Component)
public:
    // The balls inside, each once.
    std::vector<engine::Handle<engine::SceneObject>> collectedBalls;

    int CurrentBallCount() const { return static_cast<int>(collectedBalls.size()); }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    // Drops the balls that no longer exist.
    void Update() override;

private:
    void Add(engine::SceneObject* ball);
    void Remove(engine::SceneObject* ball);
};

}  // namespace game
