/*
 * Acts as two thumbs on the on-screen joysticks. Steer, PushStickOut, Hold and Release each turn a
 * wish into one value per stick and pass both to Finger, which maps the value to a screen point
 * and queues a touch there. The two down flags carry each finger's state from call to call and
 * choose between beginning, moving and ending a touch. Bind must supply the sticks first, since
 * without a joystick Finger queues nothing.
 */
#include "game/autopilot/stick_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/core/rect_transform.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/joy_stick_controller.h"

namespace game {

namespace {

// Finger ids of the two thumbs, clear of the ones a player's hand uses first.
constexpr int LeftFinger = 7;
constexpr int RightFinger = 8;

}  // namespace

void StickDriver::Bind(JoyStickController* left, JoyStickController* right, ExcavatorAnimatorController* rig_) {
    leftStick = left;
    rightStick = right;
    rig = rig_;
}

float StickDriver::BucketInput(float push) const {
    const ExcavatorAnimatorController* r = rig.Get();
    if (!r || r->controls == 0) return 0.0f;
    // Positive when the bucket lags behind the position that belongs to the stick's reach, so the
    // sign of the error becomes the direction of the push.
    const float error = ArmKinematics::BucketFollowing(r->stick.NormalizedTime()) - r->bucket.NormalizedTime();
    if (std::fabs(error) < 0.005f) return 0.0f;
    // Past the dead zone at the least; the bucket turns faster than the stick.
    const float amount = std::min(push, 0.25f + std::fabs(error) * 10.0f);
    // An error of 0.03 asks for 0.25 + 0.3 = 0.55, which push may cut down further.
    return error > 0 ? amount : -amount;
}

void StickDriver::Finger(int id, JoyStickController* joystick, engine::Vector2 value, bool& down) {
    const bool still = value.x == 0.0f && value.y == 0.0f;
    // A finger that is already up has no touch to end, so repeated centred values queue nothing.
    if (still && !down) return;
    // Reading the joystick's corners lays out its own rectangle and those above it, as they
    // stand now; the rest of the HUD waits for the input step's pass.
    engine::RectTransform* rect = joystick ? engine::RectTransform::Of(*joystick) : nullptr;
    if (!rect) return;
    const auto corners = rect->GetWorldCorners();
    const engine::Vector2 min{corners[0].x, corners[0].y};
    const engine::Vector2 max{corners[2].x, corners[2].y};
    const engine::Vector2 centre = (min + max) * 0.5f;
    // A value of 1 lands on the rectangle's edge: between x 100 and 300, a value of 0.5 gives 200
    // + 0.5 * 200 * 0.5 = 250.
    const engine::Vector2 point{centre.x + value.x * (max.x - min.x) * 0.5f,
                                centre.y + value.y * (max.y - min.y) * 0.5f};
    if (still) {
        if (down) engine::Input::QueueTouch(id, engine::TouchPhase::Ended, point);
        down = false;
        return;
    }
    // A touch has to begin before it can move, so the flag is read here and set just after.
    engine::Input::QueueTouch(id, down ? engine::TouchPhase::Moved : engine::TouchPhase::Began, point);
    down = true;
}

void StickDriver::Release() {
    Finger(LeftFinger, leftStick.Get(), {}, leftDown);
    Finger(RightFinger, rightStick.Get(), {}, rightDown);
}

void StickDriver::Hold(bool leftSide, engine::Vector2 value) {
    Finger(LeftFinger, leftStick.Get(), leftSide ? value : engine::Vector2{}, leftDown);
    Finger(RightFinger, rightStick.Get(), leftSide ? engine::Vector2{} : value, rightDown);
}

void StickDriver::PushStickOut(float push) {
    Finger(LeftFinger, leftStick.Get(), {0.0f, push}, leftDown);
    Finger(RightFinger, rightStick.Get(), {BucketInput(push), 0.0f}, rightDown);
}

bool StickDriver::Steer(const ArmPose& now, const ArmPose& goal, float push, const StickMove& move) {
    const float swingTolerance = move.swingTolerance < 0.0f ? move.tolerance : move.swingTolerance;
    auto deflect = [push, &move](float error, float within) {
        if (std::fabs(error) < within) return 0.0f;
        // The smallest of the three wins, even below the 0.25 floor. An error of -0.05 with both
        // limits at 1 gives 0.25 + 0.4 = 0.65, returned as -0.65.
        const float amount = std::min({push, move.maxPush, 0.25f + std::fabs(error) * 8.0f});
        return error > 0 ? amount : -amount;
    };
    const float boomInput = move.boom ? deflect(goal.boom - now.boom, move.tolerance) : 0.0f;
    const float reachInput = move.reach ? deflect(goal.reach - now.reach, move.tolerance) : 0.0f;
    // The swing falls with the stick pushed right.
    const float swingInput = move.swing ? -deflect(goal.swing - now.swing, swingTolerance) : 0.0f;
    Finger(LeftFinger, leftStick.Get(), {swingInput, reachInput}, leftDown);
    Finger(RightFinger, rightStick.Get(), {BucketInput(push), boomInput}, rightDown);
    // Inside its tolerance deflect returns exactly 0, and an undriven channel is 0 as well, so
    // exact comparison works. The bucket's correction does not hold up arrival.
    return boomInput == 0.0f && reachInput == 0.0f && swingInput == 0.0f;
}

}  // namespace game
