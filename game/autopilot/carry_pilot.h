#pragma once
#include <memory>

#include "engine/core/component.h"
#include "game/autopilot/arm_kinematics.h"
#include "game/autopilot/carry_job.h"
#include "game/autopilot/stick_driver.h"

namespace game {

// Plays a carry job through the two on-screen joysticks alone: over the next load with the boom
// up, down onto it until the bucket holds it, up again, swing to the target, the boom set so the
// bucket tips right above it, then the stick out until the load leaves; then the next load.
// A pick the bucket comes up from empty is skipped; a motion that takes longer than its limit
// counts as done, so nothing stalls the job.
class CarryPilot : public engine::Component {
    GB_COMPONENT(CarryPilot, engine::Component)
public:
    enum class State { Choose, Approach, Lower, Raise, Carry, Aim, Tip, Settle, Done };

    // How far the sticks are pushed at most.
    float push = 0.9f;
    GB_FIELDS(push)

    // Gives the pilot its job; before its first frame. A clone of the pilot shares it.
    void SetJob(std::shared_ptr<CarryJob> job);
    CarryJob* Job() { return job.get(); }

    State state() const { return current; }
    int LoadsTipped() const { return loadsTipped; }
    int Picks() const { return picks; }
    bool Finished() const { return current == State::Done; }

    void Update() override;
    void OnDisable() override;

private:
    bool Bind();
    void Enter(State next);
    bool Steer(const ArmPose& target, const StickMove& move = {});
    void Choose();

    std::shared_ptr<CarryJob> job;
    ArmKinematics arm;
    StickDriver sticks;
    bool bound = false;
    State current = State::Choose;
    int framesInState = 0;
    int stallFrames = 0;
    ArmPose lastPose;
    engine::Vector3 pickPoint;
    ArmPose pick;
    ArmPose dump;
    int loadsTipped = 0;
    int picks = 0;
};

}  // namespace game
