/*
 * Moves the rig's animation channels from two joysticks. Update first plays the stored times and
 * then advances them, so input shows one frame later. Boom, stick and bucket are limited by the
 * back volume, the swing by left and right. Awake makes this component both the current alternate
 * rig and the bound MachineRig, and OnDestroy withdraws it from both.
 */
#include "game/excavator/alternate_excavator_animator_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "game/excavator/rig_motion.h"

namespace game {

GB_REGISTER_COMPONENT(AlternateExcavatorAnimatorController);

namespace {
engine::Handle<AlternateExcavatorAnimatorController> currentAlternateRig;

float AxisX(const engine::Handle<AlternateJoyStickController>& joystick) {
    const AlternateJoyStickController* j = joystick.Get();
    return j ? j->X() : 0.0f;
}
float AxisY(const engine::Handle<AlternateJoyStickController>& joystick) {
    const AlternateJoyStickController* j = joystick.Get();
    return j ? j->Y() : 0.0f;
}
// A volume that is not assigned blocks nothing.
bool CanMove(const engine::Handle<BoundsCollider>& volume) {
    BoundsCollider* v = volume.Get();
    return !v || v->CanMove();
}
}  // namespace

AlternateExcavatorAnimatorController* AlternateExcavatorAnimatorController::instance() {
    return currentAlternateRig.Get();
}

void AlternateExcavatorAnimatorController::Awake() {
    currentAlternateRig = this;
    engine::ServiceSlot<MachineRig>::Bind(this);
}

void AlternateExcavatorAnimatorController::OnDestroy() {
    // A rig created later may have taken the handle, so it is cleared just when it still points
    // here.
    if (currentAlternateRig.Get() == this) currentAlternateRig.Reset();
    engine::ServiceSlot<MachineRig>::Unbind(this);
}

void AlternateExcavatorAnimatorController::Start() {
    animator = GetComponent<engine::Animator>();
    // Sets the swing to mid-range; the channels' startTime is not used here, and fill keeps its
    // time.
    rotate.SetNormalizedTime(0.5f);
    stick.SetNormalizedTime(0.4f);
    bucket.SetNormalizedTime(0.4f);
    boom.SetNormalizedTime(0.4f);
}

void AlternateExcavatorAnimatorController::Apply(const AnimationValues& channel) {
    if (engine::Animator* anim = animator.Get()) anim->Play(channel.clipName, channel.layer, channel.NormalizedTime());
}

void AlternateExcavatorAnimatorController::StepLinear(AnimationValues& channel, float input) {
    const float n = channel.NormalizedTime() + engine::Time::deltaTime * channel.maxSpeed * input;
    const float t = channel.NormalizedTime();
    // While blocked, the present position is the upper limit, so the channel can just go back
    // toward 0: at 0.6, a step of +0.1 stays at 0.6 and one of -0.1 gives 0.5.
    channel.SetNormalizedTime(CanMove(back) ? engine::Mathf::Clamp(n, 0.0f, 1.0f) : engine::Mathf::Clamp(n, 0.0f, t));
}

void AlternateExcavatorAnimatorController::Update() {
    Apply(stick);
    Apply(bucket);
    Apply(boom);
    Apply(rotate);
    Apply(fill);

    StepLinear(boom, AxisY(rightJoyStickController));
    StepLinear(stick, AxisY(leftJoyStickController));
    StepLinear(bucket, AxisX(rightJoyStickController));
    // The signed swing step for this frame; unlike the other channels it is limited by two
    // volumes, one for each side.
    const float d = engine::Time::deltaTime * rotate.maxSpeed * AxisX(leftJoyStickController);
    rotate.SetNormalizedTime(RigMotion::AlternateSwingStep(rotate.NormalizedTime(), d, CanMove(left), CanMove(right)));
}

void AlternateExcavatorAnimatorController::SetBucketFill(float normalizedTime) {
    fill.SetNormalizedTime(normalizedTime);
}

void AlternateExcavatorAnimatorController::Shake() { FireShake(animator.Get()); }

}  // namespace game
