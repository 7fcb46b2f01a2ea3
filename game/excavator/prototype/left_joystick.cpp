/*
 * Copies the stick's pair into every target that is set, each checked on its own, so one stick can
 * drive several at once.
 */
#include "game/excavator/prototype/left_joystick.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(LeftJoystick);

void LeftJoystick::Push() {
    if (ExcavatorAnimator* e = excavator.Get()) e->leftJoystickX = x, e->leftJoystickY = y;
    if (IKAnimator* h = ik.Get()) h->leftJoystickX = x, h->leftJoystickY = y;
    if (BigExcavator* b = bg.Get()) b->leftJoystickX = x, b->leftJoystickY = y;
}

}  // namespace game
