#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "game/minigames/park/basketball_pickup_controller.h"

namespace engine {
class Collider;
}

namespace game {

class BasketballDigAndDropController;

// A ball in flight, dropped from the bucket. Through the basket (tag "Basket") it scores once,
// however it bounces in the net; landing on the lawn (tag "DigCollider") unscored it is booed.
// Every trigger it enters starts its removal: 5 s after it scored, else 2 s. A ball that goes
// without scoring, wherever it ended and even if it touched nothing at all (removed after
// maxFlightSeconds), puts the ball it stands for back where it was scooped, so every miss can
// be thrown again.
class DroppedBasketballController : public engine::Component {
    GB_COMPONENT(DroppedBasketballController, engine::Component)
public:
    bool scored = false;
    // The ball was booed on the lawn.
    bool shouldReset = false;
    // The scene's basketball bucket; found on creation when not set.
    engine::Handle<BasketballDigAndDropController> basketballDigAndDropController;
    // The lying ball this one stands for (the bucket sets it when it drops the ball).
    engine::Handle<BasketballPickupController> pickup;
    // Seconds of game time after which a ball that never reached a trigger goes.
    float maxFlightSeconds = 8.0f;
    GB_FIELDS(scored, shouldReset, basketballDigAndDropController, pickup, maxFlightSeconds)

    static constexpr float ScoredRemoveDelay = 5.0f;
    static constexpr float MissRemoveDelay = 2.0f;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Puts the lying ball back unless this one scored, then removes this ball (once).
    void Remove();

private:
    engine::Routine RemoveAfter(float seconds);
    bool removed = false;
};

}  // namespace game
