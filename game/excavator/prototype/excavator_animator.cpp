/*
 * Scrubs four animator states to stored normalized times, so the rig's pose comes from numbers and
 * not from running clips. Each frame Update poses the rig, moves the times by the held keys,
 * clamps them, adds the joystick motion and poses again. The sticks' Push methods write the
 * joystick fields, which keep their last values until the next push.
 */
#include "game/excavator/prototype/excavator_animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "game/excavator/prototype/big_excavator.h"

namespace game {

GB_REGISTER_COMPONENT(ExcavatorAnimator);

void ExcavatorAnimator::Awake() {
    // An animator already set wins; the lookup only fills an empty handle.
    if (!anim) anim = GetComponent<engine::Animator>();
}

void ExcavatorAnimator::Apply() {
    engine::Animator* a = anim.Get();
    if (!a) return;
    a->Play("Stick_Range", 0, stickNormTime);
    a->Play("Bucket_Range", 1, bucketNormTime);
    a->Play("Boom_Range", 2, boomNormTime);
    a->Play("Rotate_Range", 3, rotatNormTime);
}

void ExcavatorAnimator::Update() {
    using engine::Input;
    using engine::KeyCode;
    Apply();
    // Keys step a fixed 0.01 per frame whatever the frame time, so 0.5 to 1 takes about 50 frames.
    if (Input::GetKey(KeyCode::W)) stickNormTime += 0.01f;
    if (Input::GetKey(KeyCode::S)) stickNormTime -= 0.01f;
    if (Input::GetKey(KeyCode::LeftArrow)) bucketNormTime += 0.01f;
    if (Input::GetKey(KeyCode::RightArrow)) bucketNormTime -= 0.01f;
    if (Input::GetKey(KeyCode::UpArrow)) boomNormTime += 0.01f;
    if (Input::GetKey(KeyCode::DownArrow)) boomNormTime -= 0.01f;
    if (Input::GetKey(KeyCode::A)) rotatNormTime += 0.01f;
    if (Input::GetKey(KeyCode::D)) rotatNormTime -= 0.01f;
    for (float* v : {&stickNormTime, &bucketNormTime, &boomNormTime, &rotatNormTime}) *v = std::clamp(*v, 0.0f, 1.0f);
    const float dt = engine::Time::deltaTime;
    const float band = BigExcavator::DeadBand;
    // Past the band the whole deflection counts, not just the excess over it: 0.5 at speed 1 and
    // dt 0.02 adds 0.01.
    if (std::fabs(leftJoystickY) > band) stickNormTime += dt * maxStickSpeed * leftJoystickY;
    if (std::fabs(leftJoystickX) > band) rotatNormTime -= dt * maxRotationSpeed * leftJoystickX;
    if (std::fabs(rightJoystickX) > band) bucketNormTime -= dt * maxBucketSpeed * rightJoystickX;
    if (std::fabs(rightJoystickY) > band) boomNormTime += dt * maxBoomSpeed * rightJoystickY;
    Apply();
}

}  // namespace game
