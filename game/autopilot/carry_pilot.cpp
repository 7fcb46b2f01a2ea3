// The carry pilot's flow is one state machine. Each frame it reads the rig's channel values,
// checks whether the motion of its state has arrived and deflects the sticks for the rest. The
// arm's kinematics give the pose that puts the bucket's volume on the load and the pose that
// tips it above the target: for the boom of that pose the bucket tips first at that reach as the
// stick goes out, so the pilot sets the boom with the stick held short of it and then lets the
// stick out slowly until the load has left.
#include "game/autopilot/carry_pilot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "game/excavator/excavator_animator_controller.h"

namespace game {

GB_REGISTER_COMPONENT(CarryPilot);

namespace {

// Longest time a motion may take before the pilot moves on.
constexpr int MaxFramesPerState = 60 * 12;
// Frames of stillness for a load to fall, or for a grab to register.
constexpr int SettleFrames = 30;
constexpr int GrabFrames = 12;
// How far short of the tipping reach the stick is held while the boom is set.
constexpr float TipMargin = 0.05f;
// The load is picked with the volume's middle this far below the load's own middle.
constexpr float PickDepth = 0.05f;

}  // namespace

void CarryPilot::SetJob(std::shared_ptr<CarryJob> job_) { job = std::move(job_); }

void CarryPilot::OnDisable() { sticks.Release(); }

bool CarryPilot::Bind() {
    if (bound) return true;
    if (!job || !job->Bind()) return false;
    ExcavatorAnimatorController* rig = job->Rig();
    if (!rig || !rig->animator || !job->Volume()) return false;
    JoyStickController* left = rig->leftJoyStickController.Get();
    JoyStickController* right = rig->rightJoyStickController.Get();
    if (!left || !right) return false;
    arm.Bind(rig, job->Volume(), job->DropPoint());
    sticks.Bind(left, right);
    bound = true;
    return true;
}

void CarryPilot::Enter(State next) {
    current = next;
    framesInState = 0;
    stallFrames = 0;
}

bool CarryPilot::Steer(const ArmPose& target, const StickMove& move) {
    return sticks.Steer(arm.Current(), target, push, move);
}

void CarryPilot::Choose() {
    if (job->Carrying()) {
        dump = arm.SolveTip(job->DropTarget(), job->Clearance());
        Enter(State::Carry);
        return;
    }
    const engine::Transform* volume = job->Volume();
    const std::optional<engine::Vector3> next = job->NextPick(volume ? volume->position() : engine::Vector3{});
    if (!next) {
        sticks.Release();
        Enter(job->Waiting() ? State::Choose : State::Done);
        return;
    }
    pickPoint = *next;
    pick = arm.SolveVolume(*next - engine::Vector3{0, PickDepth, 0});
    Enter(State::Approach);
}

void CarryPilot::Update() {
    if (current == State::Done) return;
    if (!Bind()) return;
    if (job->Over()) {
        sticks.Release();
        Enter(State::Done);
        return;
    }
    ++framesInState;
    const bool timedOut = framesInState > MaxFramesPerState;
    const ArmPose now = arm.Current();
    const bool moved = std::fabs(now.boom - lastPose.boom) + std::fabs(now.reach - lastPose.reach) +
                           std::fabs(now.swing - lastPose.swing) >
                       1e-5f;
    lastPose = now;
    switch (current) {
        case State::Choose:
            Choose();
            break;
        case State::Approach:
            // Over the load with the boom up.
            if (Steer({CarryBoom, pick.reach, pick.swing}, {.swingTolerance = 0.002f}) || timedOut) Enter(State::Lower);
            break;
        case State::Lower: {
            // Down onto it; the ground or the machine's bounds may stop the bucket short.
            if (job->Carrying()) {
                ++picks;
                sticks.Release();
                Enter(State::Raise);
                break;
            }
            const bool there = Steer(pick, {.maxPush = 0.5f, .swingTolerance = 0.002f});
            stallFrames = moved ? 0 : stallFrames + 1;
            if (timedOut || (there && framesInState > GrabFrames && stallFrames > GrabFrames) || stallFrames > 40) {
                job->Skip(pickPoint);
                Enter(State::Raise);
            }
            break;
        }
        case State::Raise: {
            // The boom up first, clear of everything, then the stick to the carry pose.
            const bool boomUp = std::fabs(now.boom - CarryBoom) < 0.01f;
            if (!boomUp && !timedOut) {
                Steer({CarryBoom, now.reach, now.swing}, {.reach = false, .swing = false});
                break;
            }
            if (Steer({CarryBoom, CarryReach, now.swing}, {.boom = false, .swing = false}) || timedOut) Choose();
            break;
        }
        case State::Carry:
            if (!job->Carrying()) {
                Enter(State::Choose);
                break;
            }
            if (Steer({CarryBoom, std::min(CarryReach, dump.reach - TipMargin), dump.swing},
                      {.swingTolerance = 0.002f}) ||
                timedOut)
                Enter(State::Aim);
            break;
        case State::Aim:
            // The boom to the tipping pose with the stick held short of tipping.
            if (Steer({dump.boom, std::min(CarryReach, dump.reach - TipMargin), dump.swing},
                      {.swingTolerance = 0.002f}) ||
                timedOut)
                Enter(State::Tip);
            break;
        case State::Tip:
            // The stick out slowly until the load has left.
            if (!job->Carrying()) {
                ++loadsTipped;
                sticks.Release();
                Enter(State::Settle);
                break;
            }
            Steer({dump.boom, std::min(1.0f, dump.reach + 0.1f), dump.swing},
                  {.boom = false, .swing = false, .maxPush = 0.3f});
            if (timedOut) Enter(State::Settle);
            break;
        case State::Settle:
            if (framesInState > SettleFrames) Enter(State::Raise);
            break;
        case State::Done:
            break;
    }
}

}  // namespace game
