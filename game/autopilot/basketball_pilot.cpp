/*
 * Supplies the basketball job that a CarryPilot plays: which ball to fetch, whether the bucket
 * holds one, where to let it go and when the job is over. Bind looks up the rig, the bucket and
 * the rim once, and the other methods read them through handles that may since have gone empty.
 * NextPick and Skip share the list of given-up places, which steers the choice toward balls not
 * yet tried.
 */
#include "game/autopilot/basketball_pilot.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/autopilot/carry_pilot.h"
#include "game/autopilot/pilot_installer.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/minigames/park/basketball_dig_and_drop_controller.h"
#include "game/minigames/park/basketball_pickup_controller.h"
#include "game/minigames/park/dropped_basketball_controller.h"
#include "game/minigames/park/swish_checker.h"
#include "game/scoring/score_manager.h"

namespace game {

namespace {

// Squared distance over the ground, height ignored, so limits compared with it must be squared
// too.
float Across(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool IsSkipped(const std::vector<engine::Vector3>& skipped, engine::Vector3 p) {
    for (const engine::Vector3& s : skipped)
        if (Across(s, p) < 0.01f) return true;
    return false;
}

}  // namespace

void BasketballPilot::InstallForLevels() {
    // Being a static local, the installer is made on the first call only; calling again adds no
    // second one.
    static PilotInstaller installer([] {
        if (!ExcavatorAnimatorController::instance() || !BasketballDigAndDropController::instance()) return;
        if (engine::FindObjectOfType<CarryPilot>()) return;
        auto* pilot = engine::SceneObject::Create("Autopilot")->AddComponent<CarryPilot>();
        pilot->SetJob(std::make_shared<BasketballPilot>());
        engine::Log::Info("Autopilot: playing this level");
    });
}

bool BasketballPilot::Bind() {
    rig = ExcavatorAnimatorController::instance();
    bucket = BasketballDigAndDropController::instance();
    rim = engine::FindObjectOfType<SwishChecker>();
    // The collider is required here because DropTarget aims at the centre of its bounds.
    return rig && bucket && rim && rim->GetComponent<engine::Collider>();
}

ExcavatorAnimatorController* BasketballPilot::Rig() { return rig.Get(); }

engine::Transform* BasketballPilot::Volume() {
    BasketballDigAndDropController* b = bucket.Get();
    return b ? &b->transform() : nullptr;
}

engine::Transform* BasketballPilot::DropPoint() {
    BasketballDigAndDropController* b = bucket.Get();
    return b ? b->rayCenter.Get() : nullptr;
}

bool BasketballPilot::Carrying() const {
    const BasketballDigAndDropController* b = bucket.Get();
    return b && !b->IsEmpty();
}

bool BasketballPilot::Over() const {
    const ScoreManager* score = ScoreManager::instance();
    // A scene without a score manager is not over for that reason; a lost rig, bucket or rim is.
    return !bucket || !rig || !rim || (score && score->scoreCalculated);
}

std::optional<engine::Vector3> BasketballPilot::NextPick(engine::Vector3 near) {
    std::vector<engine::Vector3> lying;
    for (BasketballPickupController* ball : engine::FindObjectsOfType<BasketballPickupController>())
        if (ball->IsShown()) lying.push_back(ball->transform().position());
    // A ball that came back after a miss lies where a failed grab may have been noted; once
    // every lying ball has been given up on, they are all tried again.
    bool any = false;
    for (const engine::Vector3& p : lying) any = any || !IsSkipped(skipped, p);
    // With no ball lying at all this clears the list too.
    if (!any) skipped.clear();
    std::optional<engine::Vector3> best;
    float bestDistance = 1e9f;
    for (const engine::Vector3& p : lying) {
        if (IsSkipped(skipped, p)) continue;
        const float d = Across(p, near);
        // Strictly nearer wins, so of two equally near balls the first one found is kept.
        if (d < bestDistance) bestDistance = d, best = p;
    }
    return best;
}

void BasketballPilot::Skip(engine::Vector3 pick) { skipped.push_back(pick); }

bool BasketballPilot::Waiting() const {
    // A ball in flight may still miss and come back.
    return !Over() && engine::FindObjectOfType<DroppedBasketballController>() != nullptr;
}

engine::Vector3 BasketballPilot::DropTarget() {
    const SwishChecker* r = rim.Get();
    const engine::Collider* volume = r ? r->GetComponent<engine::Collider>() : nullptr;
    return volume ? volume->bounds().center : engine::Vector3{};
}

}  // namespace game
