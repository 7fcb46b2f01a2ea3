/*
 * Tells a carry pilot which rock to grab next and where to let it go. Bind stores handles to the
 * rig, the bucket and the target volumes, and the other methods look through those handles again
 * on each call. Progress is not counted here: NextPick and DropTarget judge it from where the
 * rocks lie and what the targets report, plus the list of skipped points.
 */
#include "game/autopilot/rock_pilot.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/autopilot/carry_pilot.h"
#include "game/autopilot/pilot_installer.h"
#include "game/dirt/bucket/rock_dig_and_drop_controller.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/dirt/rocks/rock_controller.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/objectives/bucket_rock_status_checker.h"
#include "game/scoring/score_manager.h"

namespace game {

namespace {

// Squared distance over the ground with height left out, so a limit compared with it must be
// squared too.
float Across(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

void RockPilot::InstallForLevels() {
    // Being static, the installer is made on the first call only; calling again adds no second
    // one.
    static PilotInstaller installer([] {
        if (!ExcavatorAnimatorController::instance() || GenerateDirtGrid::instance()) return;
        // A carry pilot already in the scene keeps a second one from being added, whatever job it
        // has.
        if (!RockDigAndDropController::instance() || engine::FindObjectOfType<CarryPilot>()) return;
        auto* pilot = engine::SceneObject::Create("Autopilot")->AddComponent<CarryPilot>();
        pilot->SetJob(std::make_shared<RockPilot>());
        engine::Log::Info("Autopilot: playing this level");
    });
}

bool RockPilot::Bind() {
    rig = ExcavatorAnimatorController::instance();
    bucket = RockDigAndDropController::instance();
    // Emptied first so that binding again doesn't list a target twice. Targets without a collider
    // are left out because the later tests need its bounds.
    targets.clear();
    for (BucketRockStatusChecker* target : engine::FindObjectsOfType<BucketRockStatusChecker>())
        if (target->GetComponent<engine::Collider>()) targets.emplace_back(target);
    return rig && bucket && !targets.empty();
}

ExcavatorAnimatorController* RockPilot::Rig() { return rig.Get(); }

engine::Transform* RockPilot::Volume() {
    RockDigAndDropController* b = bucket.Get();
    return b ? &b->transform() : nullptr;
}

engine::Transform* RockPilot::DropPoint() {
    RockDigAndDropController* b = bucket.Get();
    return b ? b->rayCenter.Get() : nullptr;
}

bool RockPilot::Carrying() const {
    const RockDigAndDropController* b = bucket.Get();
    return b && !b->IsEmpty();
}

bool RockPilot::Over() const {
    const ScoreManager* score = ScoreManager::instance();
    // A lost bucket or rig ends the job as well; a scene without a score manager doesn't.
    return !bucket || !rig || (score && score->scoreCalculated);
}

bool RockPilot::InTarget(engine::Vector3 p) const {
    for (const auto& handle : targets) {
        const BucketRockStatusChecker* target = handle.Get();
        const engine::Collider* volume = target ? target->GetComponent<engine::Collider>() : nullptr;
        if (!volume) continue;
        const engine::Bounds b = volume->bounds();
        // Height is ignored and the box is shrunk by 0.1 on each side: with centre x 5 and extent
        // 1, x counts from 4.1 to 5.9. A rock resting on the rim therefore stays pickable.
        if (std::fabs(p.x - b.center.x) < b.extents.x - 0.1f && std::fabs(p.z - b.center.z) < b.extents.z - 0.1f)
            return true;
    }
    return false;
}

std::optional<engine::Vector3> RockPilot::NextPick(engine::Vector3 near) {
    std::optional<engine::Vector3> best;
    float bestDistance = 1e9f;
    for (RockController* rock : engine::FindObjectsOfType<RockController>()) {
        // Only a rock at rest can be grabbed; one still falling is left to land. A rock that
        // came to rest on a planter's wall or beside it goes again.
        const engine::Collider* collider = rock->GetComponent<engine::Collider>();
        if (!collider || !collider->isTrigger) continue;
        const engine::Vector3 p = rock->transform().position();
        if (InTarget(p)) continue;
        bool skip = false;
        // The limit is 0.1 squared: a rock 0.05 from a skipped point gives 0.0025 and is passed
        // over, one 0.2 away gives 0.04 and stays.
        for (const engine::Vector3& s : skipped) skip = skip || Across(s, p) < 0.01f;
        if (skip) continue;
        const float d = Across(p, near);
        if (d < bestDistance) bestDistance = d, best = p;
    }
    return best;
}

// Remembers the place, not the rock: a rock that is moved away from it can be picked again.
void RockPilot::Skip(engine::Vector3 pick) { skipped.push_back(pick); }

engine::Vector3 RockPilot::DropTarget() {
    // The first target still short of its rocks, else the first.
    const engine::Collider* chosen = nullptr;
    for (const auto& handle : targets) {
        const BucketRockStatusChecker* target = handle.Get();
        const engine::Collider* volume = target ? target->GetComponent<engine::Collider>() : nullptr;
        if (!volume) continue;
        if (!chosen) chosen = volume;
        // Targets fill in the order Bind found them: if each needs 3 and they hold 3, 1 and 0, the
        // second is chosen.
        if (target->RocksInBucket() < target->targetRocks) {
            chosen = volume;
            break;
        }
    }
    if (!chosen) return {};
    const engine::Bounds b = chosen->bounds();
    // The middle of the volume's floor, not of its height.
    return {b.center.x, b.min().y, b.center.z};
}

}  // namespace game
