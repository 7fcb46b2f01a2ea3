#pragma once
#include "engine/core/object.h"
#include "game/excavator/prototype/big_excavator.h"
#include "game/excavator/prototype/drag_joystick.h"
#include "game/excavator/prototype/excavator_animator.h"
#include "game/excavator/prototype/ik_animator.h"

namespace game {

// The prototype's left stick: its values go to whichever of the rigs and the IK handle are set.
class LeftJoystick : public DragJoystick {
    GB_COMPONENT(LeftJoystick, DragJoystick)
public:
    engine::Handle<ExcavatorAnimator> excavator;
    engine::Handle<IKAnimator> ik;
    engine::Handle<BigExcavator> bg;
    GB_FIELDS(bgImage, joyStickImage, pointText, excavator, ik, bg)

protected:
    void Push() override;
};

}  // namespace game
