#pragma once
#include "game/excavator/animation_values.h"

namespace game {

// The arithmetic of the rig's motion channels, shared by the rig classes.
class RigMotion {
public:
    // Boom, stick, bucket and stick-and-bucket: t moves by delta; blocked with Max it may only
    // come back toward 0, blocked with Min only go on toward 1; free it stays in 0..1.
    static float LinearStep(float t, float delta, bool blocked, ConstraintType constraint);

    // The main rig's swing: positive d (joystick right) lowers t. The three checks run one
    // after the other, each on the value the previous one left.
    static float SwingStep(float t, float d, bool leftCanMove, bool rightCanMove, bool loopRotation);

    // The alternate rig's swing: one branch only and never looping.
    static float AlternateSwingStep(float t, float d, bool leftCanMove, bool rightCanMove);

    // A dead-zoned axis value: 0 when |value| is strictly below radius, else value unchanged.
    static float DeadZone(float value, float radius);
};

}  // namespace game
