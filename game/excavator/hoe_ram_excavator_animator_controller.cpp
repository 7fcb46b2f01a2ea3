/*
 * Replaces the base rig's arm steps, while the swing and the frame order stay inherited. The arm
 * is stopped by the side volumes instead of the back one, and the axes are fixed, so the SAE or
 * ISO choice does not move them.
 */
#include "game/excavator/hoe_ram_excavator_animator_controller.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(HoeRamExcavatorAnimatorController);

// The hoe ram's arm answers the joysticks even while control is disabled.
float HoeRamExcavatorAnimatorController::StickX(const engine::Handle<JoyStickController>& joystick) {
    const JoyStickController* j = joystick.Get();
    return j ? j->X() : 0.0f;
}

float HoeRamExcavatorAnimatorController::StickY(const engine::Handle<JoyStickController>& joystick) {
    const JoyStickController* j = joystick.Get();
    return j ? j->Y() : 0.0f;
}

// Something in either side volume is enough to block all the arm channels.
bool HoeRamExcavatorAnimatorController::SideBlocked() const { return Blocked(left) || Blocked(right); }

void HoeRamExcavatorAnimatorController::SetStickAndBucket() {
    // The combined channel passes Min, where the base rig and the other steps here pass Max.
    StepLinear(stickAndBucket, StickY(leftJoyStickController), SideBlocked(), ConstraintType::Min);
}

void HoeRamExcavatorAnimatorController::SetStick() {
    StepLinear(stick, StickY(leftJoyStickController), SideBlocked(), ConstraintType::Max);
}

void HoeRamExcavatorAnimatorController::SetBucket() {
    StepLinear(bucket, StickX(rightJoyStickController), SideBlocked(), ConstraintType::Max);
}

void HoeRamExcavatorAnimatorController::SetBoom() {
    StepLinear(boom, StickY(rightJoyStickController), SideBlocked(), ConstraintType::Max);
}

}  // namespace game
