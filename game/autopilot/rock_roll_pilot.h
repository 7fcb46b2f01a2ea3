#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/autopilot/arm_kinematics.h"
#include "game/autopilot/stick_driver.h"

namespace game {

class ExcavatorAnimatorController;
class RoccerController;

// Plays the rock rolling through the joysticks: while a rock rolls, the bucket goes down into
// that rock's lane a little ahead of the machine and waits there for the rock to roll into it;
// between rocks it waits over the middle of the lanes.
class RockRollPilot : public engine::Component {
    GB_COMPONENT(RockRollPilot, engine::Component)
public:
    float push = 0.9f;
    // Where along the lanes (world x) the bucket meets the rocks.
    float interceptX = 1.2f;
    GB_FIELDS(push, interceptX)

    // From now on every scene loaded with a rig and a rock-rolling queue gets this pilot.
    static void InstallForLevels();

    // The rocks met so far.
    int Meetings() const { return meetings; }

    void Update() override;
    void OnDisable() override;

private:
    bool Bind();
    // The rolling rock still to be met, nearest to the truck; nullptr between rocks.
    RoccerController* RockInPlay() const;

    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<engine::Transform> hitVolume;
    engine::Handle<RoccerController> target;
    ArmKinematics arm;
    StickDriver sticks;
    ArmPose goal;
    bool bound = false;
    bool haveGoal = false;
    int meetings = 0;
};

}  // namespace game
