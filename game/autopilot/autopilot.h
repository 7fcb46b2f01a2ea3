#pragma once
#include <cstdint>
#include <vector>

#include <random>
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace game {

class BucketDigAndDropController;
class ExcavatorAnimatorController;
class GenerateDirtGrid;
class JoyStickController;

// Plays a dig-trench job through the two on-screen joysticks alone, with fingers put down on
// them through the input layer as a player's would. It picks the next cell the job wants dug,
// solves the rig's channel values that put the bucket there (searching the rig's own pose by
// scrubbing its animation states), and deflects the sticks toward those values: approach the
// cell, lower into it, curl through it, raise, swing to the truck, tip, swing back, again,
// until the grid has no cell left to dig or the job has been scored.
class Autopilot : public engine::Component {
    GB_COMPONENT(Autopilot, engine::Component)
public:
    enum class State { Approach, Lower, Curl, Raise, SwingToTruck, Tip, SwingBack, Done };

    // Seeds the choice among equally good cells.
    int seed = 1;
    // Stops after this many loads tipped (0: until the job is done).
    int maxLoads = 0;
    // How far the sticks are pushed at most (the rim itself may belong to the graphic beside it).
    float push = 0.9f;
    GB_FIELDS(seed, maxLoads, push)

    // From now on every scene loaded with a rig and a dirt grid gets an autopilot with this seed.
    static void InstallForLevels(int seed);

    State state() const { return current; }
    int LoadsTipped() const { return loadsTipped; }
    int Scoops() const { return scoops; }
    bool Finished() const { return current == State::Done; }

    // The rig's channel values (boom, stick-and-bucket, swing) that put the bucket nearest to
    // a world point; residual gets the distance left. Leaves the shown pose as it was.
    struct Pose {
        float boom = 0.0f;
        float reach = 0.0f;
        float swing = 0.0f;
    };
    Pose Solve(engine::Vector3 target, float* residual = nullptr);
    // Where the bucket is with the given channel values (the rig's forward kinematics).
    engine::Vector3 BucketAt(const Pose& pose);

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    bool Bind();
    void Choose();
    // Moves the sticks toward the goal; true once every channel is there.
    bool Steer(const Pose& goal, bool boomToo, bool reachToo, bool swingToo);
    void Finger(int id, JoyStickController* joystick, engine::Vector2 value, bool& down);
    void Release();
    void ShowPose(const Pose& pose);
    Pose CurrentPose() const;
    void Enter(State next);

    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<GenerateDirtGrid> grid;
    engine::Handle<BucketDigAndDropController> bucket;
    engine::Handle<JoyStickController> leftStick;
    engine::Handle<JoyStickController> rightStick;
    std::mt19937 random;
    engine::Vector3 truckPoint;
    bool bound = false;
    State current = State::Approach;
    Pose goal;
    float truckSwing = 0.0f;
    float trenchSwing = 0.5f;
    int framesInState = 0;
    int loadsTipped = 0;
    int scoops = 0;
    int settle = 0;
    int stallFrames = 0;
    Pose lastPose;
    float depthBias = 0.0f;
    bool leftDown = false;
    bool rightDown = false;
    std::vector<std::uint64_t> skipped;
};

}  // namespace game
