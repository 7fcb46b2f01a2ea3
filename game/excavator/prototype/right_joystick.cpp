/*
 * Copies the stick's pair to one rig only, so the four-motion rig receives nothing while the big
 * rig is set.
 */
#include "game/excavator/prototype/right_joystick.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(RightJoystick);

void RightJoystick::Push() {
    if (BigExcavator* b = bg.Get())
        b->rightJoystickX = x, b->rightJoystickY = y;
    else if (ExcavatorAnimator* e = excavator.Get())
        e->rightJoystickX = x, e->rightJoystickY = y;
}

}  // namespace game
