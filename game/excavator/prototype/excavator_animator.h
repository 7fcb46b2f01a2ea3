#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// The prototype's four-motion rig: stick, bucket, boom and swing each on its own joystick axis
// or keys (W/S stick, left/right bucket, up/down boom, A/D swing), with no blocking.
class ExcavatorAnimator : public engine::Component {
    GB_COMPONENT(ExcavatorAnimator, engine::Component)
public:
    engine::Handle<engine::Animator> anim;
    float stickNormTime = 0.5f;
    float bucketNormTime = 0.5f;
    float boomNormTime = 0.5f;
    float rotatNormTime = 0.5f;
    float leftJoystickY = 0.0f;
    float leftJoystickX = 0.0f;
    float rightJoystickX = 0.0f;
    float rightJoystickY = 0.0f;
    float maxStickSpeed = 1.0f;
    float maxRotationSpeed = 1.0f;
    float maxBucketSpeed = 1.0f;
    float maxBoomSpeed = 1.0f;
    GB_FIELDS(anim, stickNormTime, bucketNormTime, boomNormTime, rotatNormTime, maxStickSpeed, maxRotationSpeed,
              maxBucketSpeed, maxBoomSpeed)

    void Awake() override;
    void Update() override;

private:
    void Apply();
};

}  // namespace game
