#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/autopilot/arm_kinematics.h"
#include "game/autopilot/stick_driver.h"

namespace game {

class ExcavatorAnimatorController;
class HoeRamBreakController;
class HoeRamButtonController;

// Plays a hoe-ram job through the joysticks and a hammer button: swings over the boulder with
// the boom up, lowers the chisel onto its top until the chisel is in the rock (or the hammer's
// bounds volume holds the arm), then holds a hammer button down with a third finger until the
// boulder breaks. A chisel that stopped short goes down again a little deeper.
class HoeRamPilot : public engine::Component {
    GB_COMPONENT(HoeRamPilot, engine::Component)
public:
    enum class State { Approach, Lower, Hammer, Done };

    float push = 0.9f;
    GB_FIELDS(push)

    // From now on every scene loaded with a rig and a breakable boulder gets a hoe-ram pilot.
    static void InstallForLevels();

    State state() const { return current; }
    bool Finished() const { return current == State::Done; }

    void Update() override;
    void OnDisable() override;

private:
    bool Bind();
    void Enter(State next);
    // The finger on the hammer button: down (held) or lifted.
    void Press(bool down);

    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<HoeRamBreakController> boulder;
    engine::Handle<HoeRamButtonController> button;
    engine::Handle<engine::Transform> bit;
    ArmKinematics arm;
    StickDriver sticks;
    bool bound = false;
    bool pressing = false;
    State current = State::Approach;
    int framesInState = 0;
    int stallFrames = 0;
    // How far below the boulder's top the chisel is aimed; deeper after each try that fell short.
    float depth = 0.1f;
    ArmPose goal;
    ArmPose lastPose;
};

}  // namespace game
