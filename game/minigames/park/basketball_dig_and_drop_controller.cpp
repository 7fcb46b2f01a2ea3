/*
 * Carries balls from lying to scooped to flying. The trigger hides a lying ball and raises
 * currentFill, while Update reads the tip angle and starts a DropStep that turns one count into a
 * ball in flight. That ball later answers through SetScore or, after a miss, through ResetBallOf
 * or ResetBall. isRunning keeps drop steps from overlapping.
 */
#include "game/minigames/park/basketball_dig_and_drop_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"
#include "game/minigames/park/dropped_basketball_controller.h"
#include "game/objectives/job_result.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(BasketballDigAndDropController);

BasketballDigAndDropController* BasketballDigAndDropController::instance() {
    return engine::FindObjectOfType<BasketballDigAndDropController>();
}

bool BasketballDigAndDropController::IsDropAngle(float eulerZ) {
    // fmod keeps the sign of its input, hence the correction below: -30 becomes 330, inside the
    // window, while 725 becomes 5, outside it.
    float a = std::fmod(eulerZ, 360.0f);
    if (a < 0) a += 360.0f;
    return (a > 238.0f && a < 360.0f) || (a > 0.0f && a < 2.0f);
}

void BasketballDigAndDropController::SetScore(int value) {
    score = value;
    CheckIfDone();
}

void BasketballDigAndDropController::CheckIfDone() {
    // The comparison is strict: a score of 3 is not enough, 4 is.
    if (score > BallsToWin) job::Rate(true);
}

void BasketballDigAndDropController::ResetBall() { ResetBallOf(currentbasketballPickupController.Get()); }

void BasketballDigAndDropController::ResetBallOf(BasketballPickupController* ball) {
    if (ball) ball->TurnOnOffBasketball(true);
}

void BasketballDigAndDropController::Start() {
    colliders.clear();
    for (BoundsCollider* bounds : engine::FindObjectsOfType<BoundsCollider>()) colliders.push_back(bounds);
}

void BasketballDigAndDropController::Update() {
    engine::Transform* bucket = transform().parent();
    // The tip angle belongs to the parent bone; without a parent the volume's own rotation stands
    // in. It is refreshed before the check below, so a drop follows this frame's angle.
    SetisDrop((bucket ? bucket->eulerAngles() : transform().eulerAngles()).z);
    if (currentFill > 0 && isDrop && !isRunning) StartRoutine(DropStep());
}

void BasketballDigAndDropController::OnDisable() {
    // A drop step ended during its wait must not keep the next one from starting.
    isRunning = false;
}

void BasketballDigAndDropController::OnTriggerEnter(engine::Collider& other) {
    // A tipped or full bucket takes nothing, which also keeps currentFill within maxFill.
    if (isDrop || currentFill >= maxFill) return;
    if (other.CompareTag("Soil") || !other.CompareTag("Basketball")) return;
    // Only a ball lying in the park is scooped; one in flight falls on.
    BasketballPickupController* ball = other.GetComponent<BasketballPickupController>();
    if (!ball) return;
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Basketball Scoop");
    currentFill = std::clamp(currentFill + 1, 0, maxFill);
    // The bounds volumes are told to let go of the ball here, before its collider is switched off
    // below.
    for (auto& bounds : colliders)
        if (BoundsCollider* volume = bounds.Get()) volume->RemoveColliderFromList(other);
    // Remembered so that DropStep can tell the flying ball which lying ball it stands for.
    currentbasketballPickupController = ball;
    ball->TurnOnOffBasketball(false);
    ShowFill();
}

void BasketballDigAndDropController::ShowFill() {
    // The display keeps the last value it was given, so this must follow each change of
    // currentFill; 1 ball of 2 gives 0.5.
    if (BasketballAnimatorController* display = animatorController.Get()) display->SetBucketFill(FillLevel());
}

engine::Routine BasketballDigAndDropController::DropStep() {
    isRunning = true;
    currentFill = std::clamp(currentFill - 1, 0, maxFill);
    ShowFill();
    if (const engine::SceneObject* original = basketballTemplate.Get()) {
        const engine::Vector3 position = rayCenter ? rayCenter->position() : transform().position();
        engine::SceneObject* ball = engine::Instantiate(*original, position, engine::Quaternion::identity());
        if (auto* flight = ball ? ball->GetComponent<DroppedBasketballController>() : nullptr) {
            // These links let the ball in flight score on this bucket and bring its lying ball
            // back after a miss.
            flight->basketballDigAndDropController = this;
            flight->pickup = currentbasketballPickupController;
        }
    }
    // Spaces the drops: Update starts no further step until the wait is over and isRunning is
    // cleared.
    co_await engine::Seconds(0.2);
    isRunning = false;
}

}  // namespace game
