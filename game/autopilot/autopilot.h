#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/autopilot/reach_table.h"

namespace game {

class BucketDigAndDropController;
class ExcavatorAnimatorController;
class GenerateDirtGrid;
class JoyStickController;

// Plays a dirt job through the two on-screen joysticks alone, with fingers put down on them
// through the input layer as a player's would.
//
// The trench job (dig anything, load the truck): it picks the next cell, solves the rig's channel
// values that put the bucket there (searching the rig's own pose by scrubbing its animation
// states), and deflects the sticks toward those values: approach the cell, lower into it, curl
// through it, raise, swing to the truck, tip, swing back, again.
//
// The jobs that must not touch some of the ground (the water trench with the main under it, the
// backfill with its heap beside the filled trench) plan each bite: from a table of the bucket's
// dig volume over the rig's poses it simulates lowering the boom at each reach and swing, and
// picks the bite that fills the bucket with cells the job wants before the volume touches one it
// must not dig; while the boom goes down it watches the real volume and stops short of any such
// cell.
class Autopilot : public engine::Component {
    GB_COMPONENT(Autopilot, engine::Component)
public:
    enum class State { Approach, Lower, Curl, Raise, SwingToTruck, Tip, SwingBack, Done };
    // What the level asks for, read from its grid.
    enum class Job { DigTrench, WaterTrench, BackFill };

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
    Job job() const { return kind; }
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

    // One bite of a planned job: at this swing, down the table's plumb line from waypoint start
    // (clear above the ground) to waypoint stop.
    struct Bite {
        int line = 0;
        float swing = 0.0f;
        int start = 0;
        int stop = 0;
        int cells = 0;
        int costly = 0;
        // The outside cells the bite may take (counted against the job's allowance).
        std::vector<engine::Vector3> costlyCubes;
    };
    // The best bite for the ground as it is now; cells 0 when nothing can be taken.
    Bite PlanBite();
    // The bucket's dig volume as the rig shows it now.
    OrientedBox LiveBox() const;
    // The bucket's back volume (stops the boom while anything is in it) as the rig shows it now.
    OrientedBox LiveBack() const;
    const ReachTable& Table() const { return table; }
    // Fills the table from the rig's own poses (the shown pose is put back).
    bool BuildTable();
    void ShowPose(const Pose& pose);

private:
    // A cube of ground the planner knows about, and what digging it would mean for the job.
    enum class Kind { Wanted, Costly, Forbidden };
    struct Cube {
        engine::Vector3 center;
        Kind kind;
    };
    std::vector<Cube> GroundCubes() const;
    void ChoosePlanned();
    void UpdatePlanned(bool timedOut);
    bool TouchesForbidden(const OrientedBox& box, float margin) const;
    void PlanDump();

    bool Bind();
    void Choose();
    // Moves the sticks toward the goal; true once every channel is there.
    // tolerance: for boom and reach; swingTolerance (below 0: the same) for the swing.
    bool Steer(const Pose& goal, bool boomToo, bool reachToo, bool swingToo, float tolerance = 0.01f,
               float maxPush = 1.0f, float swingTolerance = -1.0f);
    void Finger(int id, JoyStickController* joystick, engine::Vector2 value, bool& down);
    void Release();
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

    Job kind = Job::DigTrench;
    ReachTable table;
    Bite bite;
    // Bites that came up empty, so the planner does not try them again.
    std::vector<std::pair<int, int>> emptyBites;
    // Outside cells the water trench still allows.
    int costlyBudget = 0;
    bool allowCostly = false;
    Pose dumpCarry;
    // Whatever else stands in the bucket's back volume's way: the yard's slabs, the truck, the site.
    struct Block {
        engine::Vector3 center;
        engine::Vector3 half;
    };
    std::vector<Block> blocks;
    int stillFrames = 0;
    int waypoint = 0;
    bool overBite = false;
    int64_t laidOutFrame = -1;
    // The highest ground the last plan met.
    float groundTop = 0.0f;
};

}  // namespace game
