#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/excavator/alternate_joy_stick_controller.h"
#include "game/excavator/animation_values.h"
#include "game/excavator/bounds_collider.h"
#include "game/excavator/machine_rig.h"

namespace game {

// A simpler rig driven by AlternateJoyStickController: boom, stick, bucket and swing, fixed
// start values, no scheme switch, no camera switch.
class AlternateExcavatorAnimatorController : public engine::Component, public MachineRig {
    GB_COMPONENT(AlternateExcavatorAnimatorController, engine::Component)
public:
    // The scene's alternate rig (the last one created), or nullptr.
    static AlternateExcavatorAnimatorController* instance();

    engine::Handle<engine::Animator> animator;
    engine::Handle<AlternateJoyStickController> leftJoyStickController;
    engine::Handle<AlternateJoyStickController> rightJoyStickController;
    AnimationValues stick;
    AnimationValues bucket;
    AnimationValues boom;
    AnimationValues rotate;
    AnimationValues fill;
    engine::Handle<BoundsCollider> left;
    engine::Handle<BoundsCollider> right;
    engine::Handle<BoundsCollider> back;
    GB_FIELDS(leftJoyStickController, rightJoyStickController, stick, bucket, boom, rotate, fill, left, right, back)
    GB_METHODS(Shake, SetBucketFill)

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shown from the next frame on.
    void SetBucketFill(float normalizedTime);
    // Fires the animation trigger "Shake".
    void Shake() override;

private:
    void Apply(const AnimationValues& channel);
    void StepLinear(AnimationValues& channel, float input);
};

}  // namespace game
