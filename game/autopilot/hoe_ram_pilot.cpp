/*
 * Breaks a boulder by looping through three steps: aim above it, lower the chisel, hold the hammer
 * button. Update binds on demand, checks whether the job has ended, then runs one step of the
 * state machine, taking the boulder's isCountdownRunning as the sign that the chisel is in. The
 * aiming depth outlives the states: a Lower that fails increases it and the next Approach solves a
 * new goal from it. Ending the job or disabling the component lets go of both the sticks and the
 * button.
 */
#include "game/autopilot/hoe_ram_pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "game/autopilot/pilot_installer.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/minigames/city/hoe_ram_break_controller.h"
#include "game/minigames/city/hoe_ram_button_controller.h"
#include "game/scoring/score_manager.h"

namespace game {

GB_REGISTER_COMPONENT(HoeRamPilot);

namespace {

// The third finger, clear of the two thumbs on the joysticks.
constexpr int HammerFinger = 9;
// Counted in frames: 900, which is 15 seconds at 60 frames a second.
constexpr int MaxFramesPerState = 60 * 15;
// The chisel goes no deeper than this below the boulder's top.
constexpr float MaxDepth = 0.6f;

// The first object tagged "Bit" in visiting order wins; null when there is none, which makes Bind
// fail and try again next frame.
engine::Transform* FindBit(engine::SceneObject& machine) {
    engine::Transform* found = nullptr;
    machine.ForEachInHierarchy([&found](engine::SceneObject& o) {
        if (!found && o.CompareTag("Bit")) found = &o.transform();
    });
    return found;
}

}  // namespace

void HoeRamPilot::InstallForLevels() {
    static PilotInstaller installer([] {
        if (!ExcavatorAnimatorController::instance() || !engine::FindObjectOfType<HoeRamBreakController>()) return;
        if (engine::FindObjectOfType<HoeRamPilot>()) return;
        engine::SceneObject::Create("Autopilot")->AddComponent<HoeRamPilot>();
        engine::Log::Info("Autopilot: playing this level");
    });
}

// Members are set only after every lookup has succeeded, so a failed try leaves nothing half
// bound.
bool HoeRamPilot::Bind() {
    if (bound) return true;
    ExcavatorAnimatorController* r = ExcavatorAnimatorController::instance();
    HoeRamBreakController* b = engine::FindObjectOfType<HoeRamBreakController>();
    if (!r || !r->animator || !b) return false;
    const HoeRamAnimatorController* hammer = b->hoeRamAnimator.Get();
    HoeRamButtonController* press = hammer ? hammer->leftButton.Get() : nullptr;
    // Either button will do; the right one is used only when the left is missing.
    if (!press && hammer) press = hammer->rightButton.Get();
    engine::Transform* chisel = FindBit(r->sceneObject());
    JoyStickController* left = r->leftJoyStickController.Get();
    JoyStickController* right = r->rightJoyStickController.Get();
    if (!press || !chisel || !left || !right) return false;
    rig = r;
    boulder = b;
    button = press;
    bit = chisel;
    // The chisel serves as both the volume and the drop point, which are separate transforms for
    // the carry pilot.
    arm.Bind(r, chisel, chisel);
    sticks.Bind(left, right, r);
    bound = true;
    return true;
}

void HoeRamPilot::OnDisable() {
    sticks.Release();
    Press(false);
}

// Update increments framesInState before its switch, so a state's first run sees 1; Approach
// relies on that to solve its goal.
void HoeRamPilot::Enter(State next) {
    current = next;
    framesInState = 0;
    stallFrames = 0;
}

// Must be called each frame while the button is held: the first call queues Began, later ones
// Stationary, and the release a single Ended.
void HoeRamPilot::Press(bool down) {
    // Without a press under way there is no touch to end.
    if (!down && !pressing) return;
    const HoeRamButtonController* b = button.Get();
    engine::RectTransform* rect = b ? engine::RectTransform::Of(*b) : nullptr;
    if (!rect) {
        pressing = false;
        return;
    }
    // Brings the layout up to date before the corners are read, so the touch lands where the
    // button now is.
    engine::Canvas::ForceUpdateCanvases();
    const auto corners = rect->GetWorldCorners();
    // Midpoint of two opposite corners: (100, 50) and (180, 110) give (140, 80).
    const engine::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    if (down) {
        engine::Input::QueueTouch(HammerFinger, pressing ? engine::TouchPhase::Stationary : engine::TouchPhase::Began,
                                  centre);
        pressing = true;
    } else {
        engine::Input::QueueTouch(HammerFinger, engine::TouchPhase::Ended, centre);
        pressing = false;
    }
}

void HoeRamPilot::Update() {
    if (current == State::Done) return;
    if (!Bind()) return;
    HoeRamBreakController* rock = boulder.Get();
    const ScoreManager* score = ScoreManager::instance();
    if (!rock || rock->Broken() || (score && score->scoreCalculated)) {
        sticks.Release();
        Press(false);
        Enter(State::Done);
        return;
    }
    ++framesInState;
    const bool timedOut = framesInState > MaxFramesPerState;
    const ArmPose now = arm.Current();
    // Total pose change since the last frame; Lower counts frames without it in stallFrames.
    const bool moved = std::fabs(now.boom - lastPose.boom) + std::fabs(now.reach - lastPose.reach) +
                           std::fabs(now.swing - lastPose.swing) >
                       1e-5f;
    lastPose = now;
    switch (current) {
        case State::Approach: {
            if (framesInState == 1) {
                const engine::Collider* volume = rock->GetComponent<engine::Collider>();
                const engine::Bounds b = volume ? volume->bounds() : engine::Bounds{};
                // Solved once per approach. With the boulder's top at 2.0 and depth 0.1 the chisel
                // aims for 1.9, and for 1.8 after one failed try.
                goal = arm.Solve({b.center.x, b.max().y - depth, b.center.z});
            }
            // Takes reach and swing from the goal but keeps the boom up, so that Lower comes down
            // from above.
            if (sticks.Steer(now, {CarryBoom, goal.reach, goal.swing}, push, {.swingTolerance = 0.002f}) || timedOut)
                Enter(State::Lower);
            break;
        }
        case State::Lower: {
            if (rock->isCountdownRunning) {
                sticks.Release();
                Enter(State::Hammer);
                break;
            }
            const bool there = sticks.Steer(now, goal, push, {.maxPush = 0.45f, .swingTolerance = 0.002f});
            stallFrames = moved ? 0 : stallFrames + 1;
            // Gives up after 11 still frames at the goal, 31 still frames anywhere, such as when
            // something blocks the arm, or the time limit.
            if ((there && stallFrames > 10) || stallFrames > 30 || timedOut) {
                // Short of the rock: a little deeper from above.
                depth = std::min(depth + 0.1f, MaxDepth);
                Enter(State::Approach);
            }
            break;
        }
        case State::Hammer:
            // The chisel stays where it is while the hammer runs; a chisel knocked out of the rock
            // goes down again.
            if (!rock->isCountdownRunning && framesInState > 30) {
                // The first 30 frames are exempt, so a brief gap in the countdown does not lift
                // the finger. Depth is left alone, since the chisel had reached the rock.
                Press(false);
                Enter(State::Approach);
                break;
            }
            Press(true);
            break;
        case State::Done:
            break;
    }
}

}  // namespace game
