#pragma once
#include <array>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/excavator/animation_values.h"
#include "game/excavator/prototype/bucket_bottom_collider.h"
#include "game/excavator/prototype/bucket_collider.h"
#include "game/excavator/prototype/right_cube_collider.h"

namespace game {

// The free-drag prototype's rig: stick and bucket in one motion, boom, swing and the bucket-fill
// display, driven by the prototype joysticks or eight on-screen buttons (held flags), with contact
// volumes that block the stick and the swing. The buttons move by a fixed step per frame.
class BigExcavator : public engine::Component {
    GB_COMPONENT(BigExcavator, engine::Component)
public:
    engine::Handle<engine::Animator> anim;
    float stickNormTime = 0.8f;
    float boomNormTime = 0.5f;
    float rotatNormTime = 0.5f;
    float fillNormTime = 0.0f;
    float leftJoystickY = 0.0f;
    float leftJoystickX = 0.0f;
    float rightJoystickX = 0.0f;
    float rightJoystickY = 0.0f;
    float maxStickSpeed = 1.0f;
    float maxRotationSpeed = 1.0f;
    float maxBoomSpeed = 1.0f;
    engine::Handle<RightCubeCollider> rightCollider;
    engine::Handle<RightCubeCollider> leftCollider;
    engine::Handle<BucketBottomCollider> bottomCollider;
    engine::Handle<BucketCollider> bucketCollider;
    std::vector<AnimationValues> animationValues;
    // Held buttons 0..7: 0/2 swing up/down, 1/3 stick up/down, 5/7 boom down/up.
    std::array<bool, 8> pointerDown{};
    GB_FIELDS(anim, stickNormTime, boomNormTime, rotatNormTime, fillNormTime, maxStickSpeed, maxRotationSpeed,
              maxBoomSpeed, rightCollider, leftCollider, bottomCollider, bucketCollider)
    GB_METHODS(PointerDown, PointerUp, FillBucket, EmptyBucket)

    void Awake() override;
    void Update() override;

    void PointerDown(int number);
    void PointerUp(int number);
    void FillBucket() { fillNormTime += 0.33f; }
    void EmptyBucket() { fillNormTime -= 0.33f; }
    bool IsFull() const { return fillNormTime > 0.9f; }
    bool IsEmpty() const { return fillNormTime < 0.1f; }

    // Joystick values within this of zero move nothing.
    static constexpr float DeadBand = 0.2f;

private:
    void Apply();
};

}  // namespace game
