#pragma once
#include <cstdint>

#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/autopilot/arm_kinematics.h"

namespace game {

class ExcavatorAnimatorController;
class JoyStickController;

// One move of the sticks toward a goal pose.
struct StickMove {
    // The channels driven; the others' sticks stay centred.
    bool boom = true;
    bool reach = true;
    bool swing = true;
    // How near boom and reach have to come.
    float tolerance = 0.01f;
    // How far this move pushes a stick at most.
    float maxPush = 1.0f;
    // How near the swing has to come (below 0: tolerance).
    float swingTolerance = -1.0f;
};

// The autopilot's two thumbs on the on-screen joysticks: fingers put down, moved and lifted
// through the input layer as a player's would, so the rig moves only as the sticks make it.
// Left stick: swing across, stick-and-bucket up and down; right stick: boom up and down, and
// under the Realistic scheme the bucket across, keeping it where the Simple scheme's combined
// channel would hold it for the stick's reach.
class StickDriver {
public:
    void Bind(JoyStickController* left, JoyStickController* right, ExcavatorAnimatorController* rig = nullptr);

    // Deflects the sticks from the pose now toward the goal: past the dead zone at the least,
    // further the farther away, never beyond push (the rim itself may belong to the graphic
    // beside the stick). True once every driven channel is within its tolerance.
    bool Steer(const ArmPose& now, const ArmPose& goal, float push, const StickMove& move = {});
    // The stick pushed out, which tips the bucket past its dumping angle; the boom's stick let go.
    void PushStickOut(float push);
    // One stick held at a position (-1..1 per axis), the other let go.
    void Hold(bool leftSide, engine::Vector2 value);
    // Both fingers lifted.
    void Release();

private:
    void Finger(int id, JoyStickController* joystick, engine::Vector2 value, bool& down);
    // The right stick's sideways push that keeps a Realistic rig's bucket following its stick.
    float BucketInput(float push) const;

    engine::Handle<JoyStickController> leftStick;
    engine::Handle<JoyStickController> rightStick;
    engine::Handle<ExcavatorAnimatorController> rig;
    bool leftDown = false;
    bool rightDown = false;
};

}  // namespace game
