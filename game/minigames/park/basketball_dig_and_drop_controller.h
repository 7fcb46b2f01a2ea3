#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/routine/routine.h"
#include "game/excavator/bounds_collider.h"
#include "game/minigames/park/basketball_animator_controller.h"
#include "game/minigames/park/basketball_pickup_controller.h"

namespace engine {
class Collider;
}

namespace game {

// The basketball bucket's trigger volume (a child of the bucket bone, whose world Euler Z is the
// tip angle): scoops a lying ball (tag "Basketball") into a count shown in the bucket and, tipped
// into its drop window, lets the balls fall again one by one as balls in flight from rayCenter.
// It keeps the score of the balls through the basket; more than three finish the job.
class BasketballDigAndDropController : public engine::Component {
    GB_COMPONENT(BasketballDigAndDropController, engine::Component)
public:
    // Balls in the bucket, 0..maxFill.
    int currentFill = 0;
    // Every bounds volume of the scene, collected at start.
    std::vector<engine::Handle<BoundsCollider>> colliders;
    int maxFill = 1;
    engine::Handle<BasketballAnimatorController> animatorController;
    // Balls through the basket.
    int score = 0;
    // Where dropped balls appear.
    engine::Handle<engine::Transform> rayCenter;
    // The bucket is tipped into its drop window.
    bool isDrop = false;
    // A drop step is under way.
    bool isRunning = false;
    // The ball scooped last.
    engine::Handle<BasketballPickupController> currentbasketballPickupController;
    // The ball in flight a drop creates (carries a DroppedBasketballController).
    engine::Handle<engine::SceneObject> basketballTemplate;
    GB_FIELDS(currentFill, maxFill, animatorController, score, rayCenter, isDrop, isRunning,
              currentbasketballPickupController, basketballTemplate)
    GB_METHODS(CheckIfDone, ResetBall)

    // Balls through the basket that finish the job: more than this.
    static constexpr int BallsToWin = 3;

    bool IsEmpty() const { return currentFill <= 0; }
    bool IsFull() const { return currentFill >= maxFill; }
    float FillLevel() const {
        return maxFill > 0 ? static_cast<float>(currentFill) / static_cast<float>(maxFill) : 0.0f;
    }
    int Score() const { return score; }
    // Sets the score and checks whether the job is done.
    void SetScore(int value);

    // The drop window of the bucket's world Euler Z: above 238 and below 360, or above 0 and
    // below 2 degrees (any angle is brought into 0..360 first).
    static bool IsDropAngle(float eulerZ);
    void SetisDrop(float angle) { isDrop = IsDropAngle(angle); }

    // More than three balls through the basket: the job is rated as done.
    void CheckIfDone();
    // Shows the ball scooped last where it lay.
    void ResetBall();
    // Shows that ball where it lay (the one a missed throw stood for).
    void ResetBallOf(BasketballPickupController* ball);

    // The scene's basketball bucket, or nullptr.
    static BasketballDigAndDropController* instance();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine DropStep();
    void ShowFill();
};

}  // namespace game
