#pragma once
#include "game/excavator/excavator_animator_controller.h"

namespace game {

// The rig of the hoe-ram (rock breaker) scene. Its boom, stick and bucket follow the joysticks
// even while control is disabled, always in the SAE pattern, and stop while either side volume
// is occupied; swing, cameras, stun and shake are the base rig's.
class HoeRamExcavatorAnimatorController : public ExcavatorAnimatorController {
    GB_COMPONENT(HoeRamExcavatorAnimatorController, ExcavatorAnimatorController)
public:
    void SetStickAndBucket() override;
    void SetStick() override;
    void SetBucket() override;
    void SetBoom() override;

private:
    bool SideBlocked() const;
    static float StickX(const engine::Handle<JoyStickController>& joystick);
    static float StickY(const engine::Handle<JoyStickController>& joystick);
};

}  // namespace game
