/*
 * Holds the bucket's hit box at a fixed x in the lane of the coming rock. Each Update binds if
 * needed, asks RockInPlay for the rock to meet, and solves an arm pose only when haveGoal is
 * false, which a change of target brings about. The sticks are then steered from the current pose
 * toward that stored goal, frame after frame, until the score is calculated.
 */
#include "game/autopilot/rock_roll_pilot.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "game/autopilot/pilot_installer.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/minigames/city/roccer_controller.h"
#include "game/minigames/city/rocks_controller.h"
#include "game/scoring/score_manager.h"

namespace game {

GB_REGISTER_COMPONENT(RockRollPilot);

namespace {

// The bucket's hit box: the machine's part tagged Player under the bucket bone.
engine::Transform* FindHitVolume(engine::SceneObject& machine) {
    engine::Transform* found = nullptr;
    machine.ForEachInHierarchy([&found](engine::SceneObject& o) {
        // The walk goes on after a match, so the check on found keeps the first one.
        if (!found && o.name == "HitBucket" && o.CompareTag("Player") && o.GetComponent<engine::BoxCollider>())
            found = &o.transform();
    });
    return found;
}

// The hit box's middle this high over the ground: low enough for the rock, clear of the dirt.
constexpr float MeetHeight = 0.42f;

}  // namespace

void RockRollPilot::InstallForLevels() {
    static PilotInstaller installer([] {
        if (!ExcavatorAnimatorController::instance() || !engine::FindObjectOfType<RocksController>()) return;
        if (engine::FindObjectOfType<RockRollPilot>()) return;
        engine::SceneObject::Create("Autopilot")->AddComponent<RockRollPilot>();
        engine::Log::Info("Autopilot: playing this level");
    });
}

// Update calls this each frame until it succeeds. Members are set only after all parts are found,
// so a failed try leaves nothing half bound.
bool RockRollPilot::Bind() {
    if (bound) return true;
    ExcavatorAnimatorController* r = ExcavatorAnimatorController::instance();
    if (!r || !r->animator) return false;
    engine::Transform* volume = FindHitVolume(r->sceneObject());
    JoyStickController* left = r->leftJoyStickController.Get();
    JoyStickController* right = r->rightJoyStickController.Get();
    if (!volume || !left || !right) return false;
    rig = r;
    hitVolume = volume;
    // The hit box is passed for both transforms, so the arm is solved for the box itself.
    arm.Bind(r, volume, volume);
    sticks.Bind(left, right, r);
    bound = true;
    return true;
}

// Update no longer steers once disabled, so the sticks are let go here.
void RockRollPilot::OnDisable() { sticks.Release(); }

RoccerController* RockRollPilot::RockInPlay() const {
    RoccerController* best = nullptr;
    float bestX = -1e9f;
    for (RoccerController* rock : engine::FindObjectsOfType<RoccerController>()) {
        if (rock->IsRunning()) continue;
        // The largest x wins, up to 0.3 past the meeting point: with interceptX at 1.2, a rock at
        // 1.4 still counts and one at 1.6 doesn't.
        const float x = rock->transform().position().x;
        // A rock past the meeting point is the truck's.
        if (x > interceptX + 0.3f || x <= bestX) continue;
        bestX = x;
        best = rock;
    }
    return best;
}

void RockRollPilot::Update() {
    if (!Bind()) return;
    const ScoreManager* score = ScoreManager::instance();
    if (score && score->scoreCalculated) {
        sticks.Release();
        return;
    }
    RoccerController* rock = RockInPlay();
    if (rock != target.Get()) {
        // Counted when a rock becomes the target, not when the bucket touches it.
        if (rock) ++meetings;
        target = rock;
        haveGoal = false;
    }
    if (!haveGoal) {
        engine::Vector3 meet;
        if (rock) {
            // The rock's z is read once, when the goal is solved; its later movement doesn't shift
            // the goal.
            meet = {interceptX, MeetHeight, rock->transform().position().z};
        } else {
            // Between rocks: over the middle of the lanes, a little higher.
            float z = 0.0f;
            int lanes = 0;
            if (const RocksController* queue = engine::FindObjectOfType<RocksController>())
                for (const auto& handle : queue->roccerControllers)
                    if (const RoccerController* waiting = handle.Get()) z += waiting->transform().position().z, ++lanes;
            // The mean z of the queue's rocks: 2, 4 and 6 give 12 / 3 = 4. With none left, 3.8 is
            // used, which also avoids dividing by zero.
            meet = {interceptX, MeetHeight + 0.5f, lanes > 0 ? z / static_cast<float>(lanes) : 3.8f};
        }
        goal = arm.SolveVolume(meet);
        haveGoal = true;
    }
    sticks.Steer(arm.Current(), goal, push, {.tolerance = 0.004f, .swingTolerance = 0.002f});
}

}  // namespace game
