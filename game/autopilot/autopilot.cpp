// The autopilot's flow is one state machine over both kinds of job. Each frame it looks at the
// rig's channel values, checks whether the motion of the state it is in has arrived, and
// deflects the sticks for the rest of it; a motion that takes longer than MaxFramesPerState is
// taken as done, so a bite the ground will not let the bucket finish never stalls the job.
#include "game/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/time/time.h"
#include "engine/time/work_timer.h"
#include "game/autopilot/basketball_pilot.h"
#include "game/autopilot/golf_pilot.h"
#include "game/autopilot/hoe_ram_pilot.h"
#include "game/autopilot/pachinko_pilot.h"
#include "game/autopilot/pilot_installer.h"
#include "game/autopilot/rock_pilot.h"
#include "game/autopilot/rock_roll_pilot.h"
#include "game/autopilot/sort_pilot.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/tutorial/tutorial_controller.h"

namespace game {

GB_REGISTER_COMPONENT(Autopilot);

namespace {

// How close a channel has to come to its goal.
constexpr float Tolerance = 0.01f;
// How far the stick pulls in through the dirt after the bucket went down.
constexpr float CurlDistance = 0.3f;
// Longest time a motion may take before the autopilot moves on.
constexpr int MaxFramesPerState = 60 * 20;
// Frames of stillness after tipping for the load to fall.
constexpr int SettleFrames = 20;
// Over the truck the load counts as tipped once the bucket is empty with the stick this far out.
constexpr float TippedStickOut = 0.97f;
// A planned job's dump stops pushing the stick out here, at its end.
constexpr float StickEnd = 0.995f;

// The planned moves are fine: a swing of 0.002 is about 4 cm at the trench.
constexpr float FineTolerance = 0.003f;
constexpr float SwingTolerance = 0.0005f;
constexpr float ReachTolerance = 0.002f;
// The boom goes down at part push, so the frame-to-frame motion stays small.
constexpr float LowerPush = 0.35f;

// Where a load is tipped into a drop zone: its middle along a side bounded on both ends, a metre
// inside along a side bounded on one end only, the machine's own line along an open side; the
// bucket carried 2 m above the zone's floor (or the machine's tracks).
engine::Vector3 DumpPointIn(const DropZone& zone, engine::Vector3 machine) {
    constexpr float Inside = 1.0f;
    auto along = [](float min, float max, float own) {
        const bool low = min > -DropZone::Far * 0.5f, high = max < DropZone::Far * 0.5f;
        if (low && high) return (min + max) * 0.5f;
        if (high) return max - Inside;
        if (low) return min + Inside;
        return own;
    };
    const float floor = zone.min.y > -DropZone::Far * 0.5f ? std::max(zone.min.y, machine.y) : machine.y;
    return {along(zone.min.x, zone.max.x, machine.x), floor + 2.0f, along(zone.min.z, zone.max.z, machine.z)};
}

// Where a lesson's load is tipped: over the middle of the marked zone's width, a little beyond
// its near edge, where the arm held out tips it.
engine::Vector3 ZoneTarget(const GenerateDirtGrid& grid, engine::Vector3 machine) {
    const DropZone& zone = grid.dropZone;
    const float x = std::clamp(machine.x, zone.min.x + 0.5f, zone.max.x - 0.5f);
    const float z = std::max(machine.z + 3.0f, zone.min.z + 1.0f);
    return {x, machine.y + 2.0f, z};
}

}  // namespace

void Autopilot::InstallForLevels(int seed) {
    // The mini-game pilots first: a scene they play gets no rock pilot.
    BasketballPilot::InstallForLevels();
    GolfPilot::InstallForLevels();
    PachinkoPilot::InstallForLevels();
    RockPilot::InstallForLevels();
    SortPilot::InstallForLevels(seed);
    HoeRamPilot::InstallForLevels();
    RockRollPilot::InstallForLevels();
    static PilotInstaller installer([seed] {
        const GenerateDirtGrid* grid = GenerateDirtGrid::instance();
        if (!ExcavatorAnimatorController::instance() || !grid || grid->rockTruck) return;
        if (engine::FindObjectOfType<Autopilot>()) return;
        engine::SceneObject::Create("Autopilot")->AddComponent<Autopilot>()->seed = seed;
        engine::Log::Info("Autopilot: playing this level");
    });
}

class Autopilot::PlanCost {
public:
    explicit PlanCost(const int& workLeft_) : workLeft(workLeft_), before(workLeft_) {}
    ~PlanCost() {
        const int64_t frame = engine::Time::frameCount;
        if (frame != planFrame) {
            planFrame = frame;
            planFrameMs = 0.0;
            planFrameCpuMs = 0.0;
            planFrameWork = 0;
        }
        planFrameMs += timer.ElapsedMs();
        planFrameCpuMs += timer.ElapsedCpuMs();
        worstPlanFrameCpuMs = std::max(worstPlanFrameCpuMs, planFrameCpuMs);
        planFrameWork += before - workLeft;
        worstPlanFrameMs = std::max(worstPlanFrameMs, planFrameMs);
        worstPlanFrameWork = std::max(worstPlanFrameWork, planFrameWork);
    }
    PlanCost(const PlanCost&) = delete;
    PlanCost& operator=(const PlanCost&) = delete;

private:
    const int& workLeft;
    const int before;
    engine::WorkTimer timer;
};

void Autopilot::HandOutWork() {
    if (workFrame == engine::Time::frameCount) return;
    workFrame = engine::Time::frameCount;
    workLeft = PlanWorkPerFrame;
}

bool Autopilot::Bind() {
    if (bound) return true;
    HandOutWork();
    const PlanCost cost(workLeft);
    if (!rigFound) {
        ExcavatorAnimatorController* r = ExcavatorAnimatorController::instance();
        GenerateDirtGrid* g = GenerateDirtGrid::instance();
        if (!r || !g || !r->animator) return false;
        BucketDigAndDropController* b = g->bucketDigandDropController.Get();
        if (!b) b = engine::FindObjectOfType<BucketDigAndDropController>();
        JoyStickController* l = r->leftJoyStickController.Get();
        JoyStickController* rr = r->rightJoyStickController.Get();
        if (!b || !l || !rr) return false;
        rig = r;
        grid = g;
        bucket = b;
        arm.Bind(r, b);
        sticks.Bind(l, rr, r);
        kind = DigJobOf(*g);
        // The load goes above the middle of the truck's bed, or a lesson's over its marked zone.
        engine::Vector3 truckPoint = r->transform().position() + engine::Vector3{0, 2.5f, -4.0f};
        if (engine::SceneObject* floor = engine::SceneObject::Find("DumpTruck/BedFloor")) {
            if (auto* box = floor->GetComponent<engine::BoxCollider>())
                truckPoint = box->bounds().center + engine::Vector3{0, 1.5f, 0};
        } else if (!g->dropZone.IsUnbounded()) {
            // No truck: the loads go into the job's drop zone (the sandbox).
            truckPoint = DumpPointIn(g->dropZone, r->transform().position());
        }
        if (kind == Job::Tutorial) truckPoint = ZoneTarget(*g, r->transform().position());
        if (dumpPoint) truckPoint = *dumpPoint;
        truckSwing = arm.Solve(truckPoint).swing;
        trenchSwing = r->rotate.NormalizedTime();
        planner.Bind(g, b, kind);
        if (IsPlanned(kind) && !planner.BeginTable(arm)) return false;
        rigFound = true;
    }
    if (IsPlanned(kind)) {
        // The table takes a few frames; the machine holds still meanwhile.
        if (!planner.ContinueTable(arm, workLeft) || workLeft <= 0) {
            sticks.Release();
            return false;
        }
        if (const ExcavatorAnimatorController* r = rig.Get()) planner.FindBlocks(r->transform());
        workLeft -= FindBlocksWork;
    }
    dumpCarry = planner.PlanDump(truckSwing, trenchSwing, arm.Current().swing);
    bound = true;
    return true;
}

void Autopilot::Start() {
    planner.Seed(seed);
    current = State::Approach;
    if (!Bind()) return;
    if (kind == Job::Tutorial && TutorialController::instance())
        Enter(State::Lesson);
    else
        Choose();
}

void Autopilot::OnDisable() { sticks.Release(); }

void Autopilot::Enter(State next) {
    current = next;
    framesInState = 0;
}

bool Autopilot::Steer(const ArmPose& target, const StickMove& move) {
    return sticks.Steer(arm.Current(), target, push, move);
}

void Autopilot::Choose() {
    HandOutWork();
    const PlanCost cost(workLeft);
    if (IsPlanned(kind))
        ChooseBite();
    else
        ChooseCell();
}

void Autopilot::ChooseCell() {
    switch (planner.ChooseCell(arm, rig->transform().position(), goal)) {
        case BitePlanner::CellChoice::Found:
            Enter(State::Approach);
            break;
        case BitePlanner::CellChoice::JobDone:
            sticks.Release();
            Enter(State::Done);
            break;
        case BitePlanner::CellChoice::NoneLeft:
            Enter(State::Done);
            break;
    }
}

void Autopilot::ChooseBite() {
    // The sticks let go while the plan goes on over the next frames.
    sticks.Release();
    planner.BeginNextBite(arm.Current().swing);
    planning = true;
    ContinueBite();
}

void Autopilot::ContinueBite() {
    switch (planner.ContinueNextBite(workLeft)) {
        case BitePlanner::Plan::Working:
            return;
        case BitePlanner::Plan::Nothing:
            planning = false;
            sticks.Release();
            Enter(State::Done);
            return;
        case BitePlanner::Plan::Found:
            break;
    }
    planning = false;
    const BitePlanner::Bite& bite = planner.CurrentBite();
    const ReachTable::Waypoint first = planner.Table().PlumbLine(bite.line)[static_cast<size_t>(bite.start)];
    goal = {first.boom, first.reach, bite.swing};
    waypoint = bite.start;
    stillFrames = 0;
    Enter(State::Approach);
}

void Autopilot::NextLoad() {
    if (maxLoads > 0 && loadsTipped >= maxLoads) {
        sticks.Release();
        Enter(State::Done);
    } else {
        Choose();
    }
}

void Autopilot::Update() {
    if (current == State::Done) return;
    const bool wasBound = bound;
    if (!Bind()) return;
    if (!wasBound) {
        if (kind == Job::Tutorial && TutorialController::instance()) {
            Enter(State::Lesson);
        } else {
            Choose();
            if (current == State::Done) return;
        }
    }
    GenerateDirtGrid* g = grid.Get();
    BucketDigAndDropController* b = bucket.Get();
    // The level's grid or bucket may go with their objects (a scene change under way).
    if (!g || !b || g->scoreCalculated) {
        sticks.Release();
        Enter(State::Done);
        return;
    }
    if (planning) {
        HandOutWork();
        const PlanCost cost(workLeft);
        ContinueBite();
        return;
    }
    ++framesInState;
    const bool timedOut = framesInState > MaxFramesPerState;
    const bool planned = IsPlanned(kind);
    switch (current) {
        case State::Lesson:
            FollowLesson();
            break;
        case State::Approach:
            if (planned) {
                // Over the bite with the boom up, the swing and reach set finely; then down to the
                // top of the plumb line, still clear of the ground.
                if (!overBite) {
                    overBite = Steer({CarryBoom, goal.reach, goal.swing},
                                     {.tolerance = ReachTolerance, .swingTolerance = SwingTolerance}) ||
                               timedOut;
                } else if (Steer(goal, {.tolerance = FineTolerance, .swingTolerance = SwingTolerance}) || timedOut) {
                    overBite = false;
                    stillFrames = 0;
                    stallFrames = 0;
                    Enter(State::Lower);
                }
            } else {
                // Over the cell with the bucket held out and up, then down into it.
                if (Steer({CarryBoom, std::max(goal.reach, 0.5f), goal.swing}) || timedOut) Enter(State::Lower);
            }
            break;
        case State::Lower:
            if (planned)
                LowerAlongBite(timedOut);
            else
                LowerIntoCell(timedOut);
            break;
        case State::Curl: {
            ArmPose in = goal;
            in.reach = std::max(0.0f, goal.reach - CurlDistance);
            if (Steer(in, {.boom = false, .swing = false}) || timedOut) {
                ++scoops;
                Enter(State::Raise);
            }
            break;
        }
        case State::Raise:
            if (planned)
                RaiseAlongBite(timedOut);
            else
                RaiseFromCell(timedOut);
            break;
        case State::SwingToTruck:
            if (Steer(dumpCarry) || timedOut) Enter(State::Tip);
            break;
        case State::Tip: {
            // The stick out to its end tips the bucket past its dumping angle; then a moment's
            // stillness for the load to fall. A planned dump stops pushing at the stick's end,
            // tipped or not, and goes straight on to the next bite.
            const float stickOut = arm.Current().reach;
            const bool tipped = b->IsEmpty() && (planned || stickOut >= TippedStickOut);
            const bool stickCanGoOut = !planned || stickOut < StickEnd;
            if (settle == 0 && !tipped && !timedOut && stickCanGoOut) {
                sticks.PushStickOut(push);
                break;
            }
            sticks.Release();
            if (++settle > SettleFrames) {
                settle = 0;
                if (tipped) ++loadsTipped;
                if (planned)
                    NextLoad();
                else
                    Enter(State::SwingBack);
            }
            break;
        }
        case State::SwingBack:
            if (Steer({CarryBoom, CarryReach, trenchSwing}) || timedOut) NextLoad();
            break;
        case State::Done:
            break;
    }
}

void Autopilot::FollowLesson() {
    const TutorialController* lesson = TutorialController::instance();
    if (!lesson || lesson->currentStep == TutorialStep::Rotate) {
        sticks.Release();
        Choose();
        return;
    }
    bool leftSide = false;
    bool horizontal = false;
    const JoyStickUIController* ui = lesson->joyStickUIController.Get();
    const TutorialInfoPanelController* panel = nullptr;
    switch (lesson->currentStep) {
        case TutorialStep::Stick:
            leftSide = true;
            if (ui) panel = ui->leftCapsulePanel.Get();
            break;
        case TutorialStep::Boom:
            if (ui) panel = ui->rightCapsulePanel.Get();
            break;
        case TutorialStep::Bucket:
            horizontal = true;
            if (ui) panel = ui->rightCirclePanel.Get();
            break;
        default:
            // The lesson has not begun: hands off.
            sticks.Release();
            return;
    }
    // The step's panel is read first, as a player would; a panel passed before it has shown
    // would stay on the screen.
    if (panel && !panel->IsShowing()) return;
    const int step = static_cast<int>(lesson->currentStep);
    if (step != lessonStep) {
        lessonStep = step;
        lessonPhase = 0;
    }
    const JoyStickController* joystick =
        (leftSide ? lesson->leftJoyStickController : lesson->rightJoyStickController).Get();
    if (!joystick) return;
    const float reading = horizontal ? joystick->X() : joystick->Y();
    const float toward = lessonPhase == 0 ? push : -push;
    if (lessonPhase == 0 && reading >= 0.5f) lessonPhase = 1;
    if (lessonPhase == 1 && reading <= -0.5f) lessonPhase = 2;
    if (lessonPhase >= 2) {
        sticks.Release();
        return;
    }
    sticks.Hold(leftSide, horizontal ? engine::Vector2{toward, 0.0f} : engine::Vector2{0.0f, toward});
}

void Autopilot::LowerIntoCell(bool timedOut) {
    // The ground or the machine's limits may stop the bucket short of the goal: a bite that has
    // stopped moving is as deep as it goes.
    const ArmPose before = arm.Current();
    const bool there = Steer(goal);
    const bool moved = std::fabs(before.boom - lastPose.boom) + std::fabs(before.reach - lastPose.reach) +
                           std::fabs(before.swing - lastPose.swing) >
                       1e-4f;
    stallFrames = moved ? 0 : stallFrames + 1;
    lastPose = before;
    if (there || timedOut || stallFrames > 15) {
        stallFrames = 0;
        Enter(State::Curl);
    }
}

void Autopilot::LowerAlongBite(bool timedOut) {
    const BucketDigAndDropController* b = bucket.Get();
    const BitePlanner::Bite& bite = planner.CurrentBite();
    const ArmPose now = arm.Current();
    const std::vector<ReachTable::Waypoint>& line = planner.Table().PlumbLine(bite.line);
    const int last = std::min(bite.stop + 2, static_cast<int>(line.size()) - 1);
    bool stop = b->IsFull() || timedOut || planner.TouchesForbidden(arm.LiveBox());
    // Something in the back volume holds the arm: this is as deep as the bite goes.
    const bool moved = std::fabs(now.boom - lastPose.boom) + std::fabs(now.reach - lastPose.reach) > 1e-5f;
    stallFrames = moved ? 0 : stallFrames + 1;
    lastPose = now;
    if (stallFrames > 15) stop = true;
    if (!stop && kind == Job::BackFill && arm.LiveBox().Bottom() < BitePlanner::BackFillFloor) stop = true;
    if (!stop) {
        const ReachTable::Waypoint w = line[static_cast<size_t>(std::min(waypoint, last))];
        const ArmPose next{w.boom, w.reach, bite.swing};
        // Well above the ground nothing can be touched: the way down goes quickly there.
        const bool clear = arm.LiveBox().Bottom() > planner.GroundTop() + 0.15f && waypoint < last;
        if (Steer(next, {.tolerance = clear ? 0.02f : FineTolerance,
                         .maxPush = clear ? 1.0f : LowerPush,
                         .swingTolerance = SwingTolerance})) {
            if (waypoint < last) {
                ++waypoint;
                stallFrames = 0;
            } else if (++stillFrames > 6) {
                // At the bottom of the bite: a moment for the volume's touches to register.
                stop = true;
            }
        }
    }
    if (stop) {
        stallFrames = 0;
        waypoint = std::min(waypoint, last);
        sticks.Release();
        Enter(State::Raise);
    }
}

void Autopilot::RaiseFromCell(bool timedOut) {
    // The boom up first, clear of the ground, then the stick out to the carry pose.
    const ArmPose now = arm.Current();
    ArmPose up = now;
    up.boom = CarryBoom;
    const bool boomUp = std::fabs(now.boom - CarryBoom) < Tolerance;
    if (!boomUp && !timedOut) {
        Steer(up, {.reach = false, .swing = false});
        return;
    }
    up.reach = CarryReach;
    if (Steer(up, {.boom = false, .swing = false}) || timedOut) Raised();
}

void Autopilot::RaiseAlongBite(bool timedOut) {
    // Back up the plumb line, then the boom up.
    const BucketDigAndDropController* b = bucket.Get();
    const BitePlanner::Bite& bite = planner.CurrentBite();
    const ArmPose now = arm.Current();
    // A full bucket digs nothing more, and the boom may always rise: straight up then.
    // Otherwise back up the way it came, past the cells it stopped short of.
    if (waypoint >= bite.start && !timedOut && !b->IsFull()) {
        const ReachTable::Waypoint w = planner.Table().PlumbLine(bite.line)[static_cast<size_t>(waypoint)];
        if (Steer({w.boom, w.reach, bite.swing}, {.swing = false, .tolerance = 0.006f})) --waypoint;
        return;
    }
    if (Steer({CarryBoom, now.reach, now.swing}, {.reach = false, .swing = false}) || timedOut) Raised();
}

void Autopilot::Raised() {
    if (bucket->IsEmpty()) {
        planner.CameUpEmpty();
        Choose();
    } else {
        planner.CameUpLoaded();
        Enter(State::SwingToTruck);
    }
}

}  // namespace game
