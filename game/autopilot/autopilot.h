#pragma once
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/autopilot/arm_kinematics.h"
#include "game/autopilot/bite_planner.h"
#include "game/autopilot/stick_driver.h"

namespace game {

class BucketDigAndDropController;
class ExcavatorAnimatorController;
class GenerateDirtGrid;

// Plays a dirt job through the two on-screen joysticks alone, with fingers put down on them
// through the input layer as a player's would.
//
// One flow for every job: approach, lower, (curl,) raise, swing to the dump, tip, (swing back,)
// again. The bite planner says where each bite goes and where the load is dumped, the arm's
// kinematics turn places into channel values, and the stick driver deflects the sticks toward
// them.
//
// A lesson is followed step by step first: each axis the lesson shows to both ends, then let
// go; from its swing step on it is a dig job whose load goes to the marked zone.
//
// The trench job approaches its cell with the bucket held out and up, lowers into it, curls
// through it, raises, swings to the truck, tips and swings back. The planned jobs (the water
// trench with the main under it, the backfill with its heap beside the filled trench) go down
// their bite's plumb line waypoint by waypoint, watching the real dig volume and stopping short
// of any cube they must not dig, come back up the way they went, and go from the dump straight
// to the next bite.
class Autopilot : public engine::Component {
    GB_COMPONENT(Autopilot, engine::Component)
public:
    enum class State { Lesson, Approach, Lower, Curl, Raise, SwingToTruck, Tip, SwingBack, Done };
    using Job = DigJob;

    // Seeds the choice among equally good cells.
    int seed = 1;
    // Stops after this many loads tipped (0: until the job is done).
    int maxLoads = 0;
    // How far the sticks are pushed at most (the rim itself may belong to the graphic beside it).
    float push = 0.9f;
    GB_FIELDS(seed, maxLoads, push)

    // From now on every scene loaded with a rig and a dirt grid gets an autopilot with this seed
    // (a sorting job's grid, with a rock truck, gets the sort pilot).
    static void InstallForLevels(int seed);
    // Tips the loads over this world point instead of the level's truck or drop zone; before the
    // autopilot's first frame.
    void DumpInto(engine::Vector3 point) { dumpPoint = point; }

    // The most real time, in milliseconds, the autopilots' planning (finding the rig, the reach
    // table, choosing bites and cells) took in any one frame since the program started.
    static double WorstPlanFrameMs() { return worstPlanFrameMs; }
    // The same in this thread's processor time, which a busy machine does not stretch.
    static double WorstPlanFrameCpuMs() { return worstPlanFrameCpuMs; }
    // The most work units (ReachTable::ContinueBuild's and BitePlanner::ContinueNextBite's)
    // the planning spent in any one frame since the program started: the same on every machine
    // for a seed.
    static int WorstPlanFrameWork() { return worstPlanFrameWork; }
    // The work the planning of one autopilot may spend in a frame. A plan that needs more goes
    // on in the next frames while the machine holds still.
    // 3500: the worst frame (a budget plus the one candidate that crosses it, about 2500 units
    // at most on our levels) stays near 4 ms on a loaded two-core machine, while the pauses for
    // planning keep Dirt2 well inside its time (a smaller budget makes them longer).
    static constexpr int PlanWorkPerFrame = 3500;
    // What finding the colliders a planned job's bucket must keep clear of adds to its frame.
    static constexpr int FindBlocksWork = 2000;
    // A bite is being planned: the sticks are let go until it is.
    bool Planning() const { return planning; }

    State state() const { return current; }
    Job job() const { return kind; }
    int LoadsTipped() const { return loadsTipped; }
    int Scoops() const { return scoops; }
    bool Finished() const { return current == State::Done; }
    // The rig's arm, once the autopilot found the rig (after its first frame).
    ArmKinematics& Arm() { return arm; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // Adds the real time from its making to its end to the frame's planning cost.
    class PlanCost;
    static inline double worstPlanFrameMs = 0.0;
    static inline double planFrameMs = 0.0;
    static inline double worstPlanFrameCpuMs = 0.0;
    static inline double planFrameCpuMs = 0.0;
    static inline int worstPlanFrameWork = 0;
    static inline int planFrameWork = 0;
    static inline int64_t planFrame = -1;
    // Work left for this frame's planning, and the frame it was handed out for.
    int workLeft = PlanWorkPerFrame;
    int64_t workFrame = -1;
    void HandOutWork();

    bool Bind();
    void Enter(State next);
    // The next bite, cell or the end of the job.
    void Choose();
    void ChooseCell();
    void ChooseBite();
    // Plans on with this frame's work; on a bite, heads for it.
    void ContinueBite();
    // After a load was tipped: the end, or the next bite.
    void NextLoad();
    // Moves the sticks from the pose now toward the goal; true once every driven channel is there.
    bool Steer(const ArmPose& target, const StickMove& move = {});

    void LowerIntoCell(bool timedOut);
    void LowerAlongBite(bool timedOut);
    void RaiseFromCell(bool timedOut);
    void RaiseAlongBite(bool timedOut);
    // The bucket is up: to the dump with a load, to another bite without one.
    void Raised();
    // A lesson's step: its axis pushed to one end, then the other, then let go; once the
    // lesson reaches its swing step the job begins.
    void FollowLesson();

    std::optional<engine::Vector3> dumpPoint;
    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<GenerateDirtGrid> grid;
    engine::Handle<BucketDigAndDropController> bucket;
    ArmKinematics arm;
    BitePlanner planner;
    StickDriver sticks;
    bool bound = false;
    // Bind found the rig and the grid; a planned job's table may still be under way.
    bool rigFound = false;
    bool planning = false;
    Job kind = Job::DigTrench;
    State current = State::Approach;
    int framesInState = 0;
    // The pose the current motion heads for.
    ArmPose goal;
    float truckSwing = 0.0f;
    float trenchSwing = 0.5f;
    // Where the load is tipped: over the truck, or over the trench on a backfill.
    ArmPose dumpCarry;
    int loadsTipped = 0;
    int scoops = 0;
    // Frames the bucket has rested after tipping.
    int settle = 0;
    // Frames boom and stick have not moved while lowering, and where they were last frame.
    int stallFrames = 0;
    ArmPose lastPose;
    // Planned jobs: frames spent at the bottom of the bite, the waypoint of the plumb line the
    // arm heads for, and whether the approach has reached the point over the bite.
    int stillFrames = 0;
    int waypoint = 0;
    bool overBite = false;
    // The lesson step being followed and how far along it the sticks are (0 toward the top or
    // right end, 1 toward the other end, 2 let go).
    int lessonStep = -1;
    int lessonPhase = 0;
};

}  // namespace game
