/*
 * Settles the fate of a ball in flight: a score on the bucket, or a miss that brings the lying
 * ball back. Start and the trigger entries each start a removal timer, and the first to run out
 * removes the ball.
 */
#include "game/minigames/park/dropped_basketball_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/minigames/park/basketball_dig_and_drop_controller.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(DroppedBasketballController);

void DroppedBasketballController::Awake() {
    if (!basketballDigAndDropController) basketballDigAndDropController = BasketballDigAndDropController::instance();
}

void DroppedBasketballController::Start() { StartRoutine(RemoveAfter(maxFlightSeconds)); }

void DroppedBasketballController::OnTriggerEnter(engine::Collider& other) {
    if (removed) return;
    BasketballDigAndDropController* bucket = basketballDigAndDropController.Get();
    // A ball bouncing about in the net enters the basket again; it scored the first time.
    if (other.CompareTag("Basket") && !scored) {
        scored = true;
        if (bucket) bucket->SetScore(bucket->Score() + 1);
    }
    if (other.CompareTag("DigCollider") && !scored && !shouldReset) {
        if (AudioManager* audio = AudioManager::instance()) audio->PlayRandomAudio({"Boo1", "Boo2", "Boo3"});
        shouldReset = true;
    }
    // Earlier timers keep running: a ball that touches something at 1 s and scores at 2 s goes at
    // 3 s, not 7 s, and still counts as scored.
    StartRoutine(RemoveAfter(scored ? ScoredRemoveDelay : MissRemoveDelay));
}

engine::Routine DroppedBasketballController::RemoveAfter(float seconds) {
    co_await engine::Seconds(seconds);
    Remove();
}

void DroppedBasketballController::Remove() {
    if (removed) return;
    // Set before anything else, so that another timer running out cannot put the lying ball back a
    // second time.
    removed = true;
    if (!scored) {
        if (BasketballDigAndDropController* bucket = basketballDigAndDropController.Get()) {
            // The ball's own pickup comes first, because the bucket may have scooped another ball
            // since; ResetBall falls back on the last one scooped.
            if (BasketballPickupController* ball = pickup.Get())
                bucket->ResetBallOf(ball);
            else
                bucket->ResetBall();
        }
    }
    engine::Destroy(sceneObject());
}

}  // namespace game
