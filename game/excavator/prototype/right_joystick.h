#pragma once
#include "engine/core/object.h"
#include "game/excavator/prototype/big_excavator.h"
#include "game/excavator/prototype/drag_joystick.h"
#include "game/excavator/prototype/excavator_animator.h"

namespace game {

// The prototype's right stick: its values go to the big rig when set, else to the four-motion rig.
class RightJoystick : public DragJoystick {
    GB_COMPONENT(RightJoystick, DragJoystick)
public:
    engine::Handle<ExcavatorAnimator> excavator;
    engine::Handle<BigExcavator> bg;
    GB_FIELDS(bgImage, joyStickImage, pointText, excavator, bg)

protected:
    void Push() override;
};

}  // namespace game
