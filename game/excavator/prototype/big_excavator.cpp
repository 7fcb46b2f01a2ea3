/*
 * Keeps a normalized time for stick, boom, swing and fill and replays the matching animator states
 * at those times. Update poses the rig first, then lets buttons and joysticks change the values,
 * so a button's step shows at the next Apply while a joystick applies its own at once. The
 * bucket's fill ratio is read last.
 */
#include "game/excavator/prototype/big_excavator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "game/excavator/prototype/bucket_bottom_collider.h"
#include "game/excavator/prototype/bucket_collider.h"
#include "game/excavator/prototype/right_cube_collider.h"

namespace game {

GB_REGISTER_COMPONENT(BigExcavator);

void BigExcavator::Awake() {
    if (!anim) anim = GetComponent<engine::Animator>();
}

void BigExcavator::PointerDown(int number) {
    // Numbers outside 0..7 are ignored to keep the index inside the array.
    if (number >= 0 && number < 8) pointerDown[static_cast<size_t>(number)] = true;
}

void BigExcavator::PointerUp(int number) {
    if (number >= 0 && number < 8) pointerDown[static_cast<size_t>(number)] = false;
}

void BigExcavator::Apply() {
    engine::Animator* a = anim.Get();
    if (!a) return;
    a->Play("StickBucket_Range", 0, stickNormTime);
    a->Play("Bucket_DirtFill", 4, fillNormTime);
    a->Play("Boom_Range", 2, boomNormTime);
    a->Play("Rotate_Range", 3, rotatNormTime);
}

void BigExcavator::Update() {
    Apply();
    // The buttons step once per frame, whatever the frame's length.
    if (pointerDown[1]) stickNormTime += 0.01f * maxStickSpeed;
    if (pointerDown[3]) stickNormTime -= 0.01f * maxStickSpeed;
    if (pointerDown[7]) boomNormTime += 0.01f * maxBoomSpeed;
    if (pointerDown[5]) boomNormTime -= 0.01f * maxBoomSpeed;
    if (pointerDown[0]) rotatNormTime += 0.01f * maxRotationSpeed;
    if (pointerDown[2]) rotatNormTime -= 0.01f * maxRotationSpeed;
    // At speed 1 a held button crosses the whole range in 100 frames and stops here. The blocked
    // joystick clamps below also need a start within 0..1 for their bounds to be in order.
    stickNormTime = std::clamp(stickNormTime, 0.0f, 1.0f);
    boomNormTime = std::clamp(boomNormTime, 0.0f, 1.0f);
    rotatNormTime = std::clamp(rotatNormTime, 0.0f, 1.0f);

    const float dt = engine::Time::deltaTime;
    if (std::fabs(leftJoystickY) > DeadBand) {
        float n = stickNormTime + dt * maxStickSpeed * leftJoystickY;
        // While the bottom touches something, the present value is the upper bound: from 0.8 a
        // step to 0.82 stays 0.8, but 0.78 passes.
        if (BucketBottomCollider* bottom = bottomCollider.Get(); bottom && !bottom->CanMove())
            n = std::clamp(n, 0.0f, stickNormTime);
        stickNormTime = n;
        Apply();
    }
    if (std::fabs(leftJoystickX) > DeadBand) {
        const float d = dt * maxRotationSpeed * leftJoystickX;
        RightCubeCollider* r = rightCollider.Get();
        RightCubeCollider* l = leftCollider.Get();
        const bool rightFree = !r || r->canMove();
        const bool leftFree = !l || l->canMove();
        // Positive X lowers the swing time. Blocked on the right, a d of 0.02 leaves 0.5 as it is,
        // while -0.02 gives 0.52.
        if (rightFree && leftFree)
            rotatNormTime = rotatNormTime - d;
        else if (!rightFree)
            rotatNormTime = std::clamp(rotatNormTime - d, rotatNormTime, 1.0f);
        else
            rotatNormTime = std::clamp(rotatNormTime - d, 0.0f, rotatNormTime);
        Apply();
    }
    if (std::fabs(rightJoystickY) > DeadBand) {
        float n = boomNormTime + dt * maxBoomSpeed * rightJoystickY;
        if (BucketBottomCollider* bottom = bottomCollider.Get(); bottom && !bottom->CanMove())
            n = std::clamp(n, 0.0f, boomNormTime);
        boomNormTime = n;
        Apply();
    }
    // Overwrites any 0.33 steps made since the last frame; a maxFill of 0 is skipped to avoid
    // dividing by it.
    if (BucketCollider* bucket = bucketCollider.Get(); bucket && bucket->maxFill > 0.0f)
        fillNormTime = bucket->currentFill / bucket->maxFill;
}

}  // namespace game
