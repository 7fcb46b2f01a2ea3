#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/autopilot/arm_kinematics.h"
#include "game/autopilot/stick_driver.h"

namespace game {

class BalloonController;
class ExcavatorAnimatorController;
class GameController;

// Plays the balloon arcade through the on-screen joysticks, as the dig autopilot plays a job: it
// taps the instructions panel's start button, then, round after round, aims the drum cutter at
// the target balloon nearest in the arm's own motions (solved by the arm's kinematics once a
// balloon has risen into place) and deflects the sticks toward that pose. It passes over
// targets that sit by a bomb or whose way there sweeps past one, and goes for a rising
// power-up, time or gold balloon when the cutter can be where it rises before it gets there.
class ArcadePilot : public engine::Component {
    GB_COMPONENT(ArcadePilot, engine::Component)
public:
    // How far the sticks are pushed at most.
    float push = 0.95f;
    // Metres a bomb is kept from the cutter.
    float bombClearance = 0.95f;
    GB_FIELDS(push, bombClearance)

    // From now on every scene loaded with the arcade gets an arcade pilot.
    static void Install();

    int BalloonsAimedAt() const { return aimed; }

    void Update() override;
    void OnDisable() override;

private:
    struct Known {
        engine::Handle<BalloonController> balloon;
        ArmPose pose;
        float residual = 0.0f;
        // Frames the pilot may still give it before passing it over for a while.
        int patience = 0;
        int64_t skipUntil = 0;
    };
    bool Bind();
    void TapStart();
    Known* KnownFor(BalloonController& balloon);
    // The special balloon to intercept now, with the pose to wait in; false when none can be met.
    bool PlanIntercept(ArmPose& pose);
    bool NearBomb(engine::Vector3 point) const;
    bool PathNearBomb(const ArmPose& from, const ArmPose& to);
    float Cost(const ArmPose& from, const ArmPose& to) const;
    // The goal's swing moved by whole turns to the nearest way round from now.
    static ArmPose Nearest(const ArmPose& now, ArmPose goal);
    std::vector<engine::Vector3> Bombs() const;

    engine::Handle<GameController> arcade;
    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<engine::Transform> drum;
    ArmKinematics arm;
    StickDriver sticks;
    std::vector<Known> known;
    engine::Handle<BalloonController> chasing;
    bool bound = false;
    int tapFrames = 0;
    int aimed = 0;
};

}  // namespace game
