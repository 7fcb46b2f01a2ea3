/*
 * Turns a golf level into pick-and-tip work for the carry pilot: rocks near the line from tee to
 * hole are handed out nearest first, and once none is left the ball itself is the last pick. Bind
 * looks up the pieces and notes the tee; the other methods go through those handles again on each
 * call, so a piece that has gone yields null or ends the job. Skip records failed picks, which
 * NextPick then passes over.
 */
#include "game/autopilot/golf_pilot.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/autopilot/carry_pilot.h"
#include "game/autopilot/pilot_installer.h"
#include "game/dirt/bucket/rock_dig_and_drop_controller.h"
#include "game/dirt/rocks/rock_controller.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/hazards/fail_manager.h"
#include "game/minigames/bonus/golf_ball_controller.h"
#include "game/minigames/bonus/golf_win_controller.h"
#include "game/scoring/score_manager.h"

namespace game {

namespace {

float Across(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Distance across the ground from p to the segment a..b.
float ToSegment(engine::Vector3 p, engine::Vector3 a, engine::Vector3 b) {
    const float ux = b.x - a.x, uz = b.z - a.z;
    const float length = ux * ux + uz * uz;
    // Clamping t keeps the nearest point on the segment. From (0,0) to (10,0), a rock at (4,1)
    // gives t = 0.4 and distance 1; one at (12,0) gives t = 1 and distance 2, not 0. A zero-length
    // segment uses its start.
    float t = length > 0 ? ((p.x - a.x) * ux + (p.z - a.z) * uz) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::sqrt(Across(p, {a.x + ux * t, 0, a.z + uz * t}));
}

}  // namespace

void GolfPilot::InstallForLevels() {
    static PilotInstaller installer([] {
        if (!ExcavatorAnimatorController::instance() || !RockDigAndDropController::instance()) return;
        // A CarryPilot already in the scene, whatever job it plays, keeps a second one from being
        // added.
        if (!engine::FindObjectOfType<GolfBallController>() || engine::FindObjectOfType<CarryPilot>()) return;
        auto* pilot = engine::SceneObject::Create("Autopilot")->AddComponent<CarryPilot>();
        pilot->SetJob(std::make_shared<GolfPilot>());
        engine::Log::Info("Autopilot: playing this level");
    });
}

bool GolfPilot::Bind() {
    rig = ExcavatorAnimatorController::instance();
    bucket = RockDigAndDropController::instance();
    ball = engine::FindObjectOfType<GolfBallController>();
    hole = engine::FindObjectOfType<GolfWinController>();
    // The fairway is measured from here even after the ball has moved. The carry pilot calls again
    // until its own checks pass too, and each call takes the tee afresh.
    if (GolfBallController* b = ball.Get()) tee = b->transform().position();
    return rig && bucket && ball && hole;
}

ExcavatorAnimatorController* GolfPilot::Rig() { return rig.Get(); }

engine::Transform* GolfPilot::Volume() {
    RockDigAndDropController* b = bucket.Get();
    return b ? &b->transform() : nullptr;
}

engine::Transform* GolfPilot::DropPoint() {
    RockDigAndDropController* b = bucket.Get();
    return b ? b->rayCenter.Get() : nullptr;
}

bool GolfPilot::Carrying() const {
    const RockDigAndDropController* b = bucket.Get();
    return b && !b->IsEmpty();
}

bool GolfPilot::Over() const {
    const ScoreManager* score = ScoreManager::instance();
    const FailManager* fail = FailManager::instance();
    return !bucket || !rig || !ball || (score && score->scoreCalculated) || (fail && fail->HasFailed());
}

bool GolfPilot::OnFairway(engine::Vector3 p) const {
    const GolfWinController* h = hole.Get();
    return h && ToSegment(p, tee, h->transform().position()) < FairwayHalfWidth;
}

std::optional<engine::Vector3> GolfPilot::NextPick(engine::Vector3 near) {
    const GolfBallController* b = ball.Get();
    // Once the ball is struck, empty here goes with Waiting() being true, which holds the carry
    // pilot in Choose.
    if (!b || b->Struck()) return std::nullopt;
    std::optional<engine::Vector3> best;
    float bestDistance = 1e9f;
    const int obstacleLayer = GolfBallController::ObstacleLayer();
    for (RockController* rock : engine::FindObjectsOfType<RockController>()) {
        // Only a rock at rest can be grabbed; one still falling is left to land.
        const engine::Collider* collider = rock->GetComponent<engine::Collider>();
        if (!collider || !collider->isTrigger || rock->sceneObject().layer != obstacleLayer) continue;
        const engine::Vector3 p = rock->transform().position();
        if (!OnFairway(p)) continue;
        bool skip = false;
        // Skipped rocks are known by position alone, so one that has since moved 0.1 or more
        // counts as new.
        for (const engine::Vector3& s : skipped) skip = skip || Across(s, p) < 0.01f;
        if (skip) continue;
        const float d = Across(p, near);
        if (d < bestDistance) bestDistance = d, best = p;
    }
    if (best) return best;
    // The fairway is clear (or what is left cannot be grabbed): the shot. Coming down on the
    // ball puts the club volume round it.
    if (struckTried) return std::nullopt;
    // If a try at the ball already failed, the empty result above comes while Waiting() is false,
    // and the carry pilot goes to Done.
    return b->transform().position();
}

void GolfPilot::Skip(engine::Vector3 pick) {
    const GolfBallController* b = ball.Get();
    // A pick this close to the ball was the shot, not a rock.
    if (b && Across(pick, b->transform().position()) < 0.01f)
        struckTried = true;
    else
        skipped.push_back(pick);
}

bool GolfPilot::Waiting() const {
    const GolfBallController* b = ball.Get();
    return !Over() && b && b->Struck();
}

engine::Vector3 GolfPilot::DropTarget() {
    // Behind the machine, on the side away from the hole.
    const ExcavatorAnimatorController* r = rig.Get();
    const GolfWinController* h = hole.Get();
    const engine::Vector3 machine = r ? r->transform().position() : engine::Vector3{};
    // With no hole, one is assumed a unit ahead along z, so the load goes towards negative z.
    engine::Vector3 away = machine - (h ? h->transform().position() : machine + engine::Vector3{0, 0, 1});
    away.y = 0;
    const float length = std::sqrt(away.x * away.x + away.z * away.z);
    // Scales the offset to 3.8: with the machine at the origin and the hole at z = 10, the target
    // is z = -3.8. The length check avoids dividing by zero.
    if (length > 1e-4f) away = away * (3.8f / length);
    return {machine.x + away.x, machine.y, machine.z + away.z};
}

}  // namespace game
