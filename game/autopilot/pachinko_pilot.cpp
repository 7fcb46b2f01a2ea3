/*
 * Chooses which ball the carry pilot fetches next and where over the board it lets it go.
 * Positions, bin counts and the board's area are read from the scene on each call, through the
 * handles Bind fills, so Bind has to succeed first. DropTarget closes one lesson and opens the
 * next: it compares the bins with the snapshot of its last call, corrects the aim, then takes a
 * new snapshot for the coming drop.
 */
#include "game/autopilot/pachinko_pilot.h"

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
#include "game/minigames/bonus/pachinko_controller.h"
#include "game/scoring/score_manager.h"

namespace game {

namespace {

// The board's counting area around its slot (the air counter's volume).
engine::Bounds BoardArea(const PachinkoController& game) {
    const PachinkoMissCounter* air = game.airCounter.Get();
    const engine::Collider* volume = air ? air->GetComponent<engine::Collider>() : nullptr;
    return volume ? volume->bounds() : engine::Bounds{};
}

// The bins' middles across the board (its local x), left to right.
constexpr float BinCentre[6] = {-1.65f, -1.125f, -0.375f, 0.375f, 1.125f, 1.65f};

// Only the footprint counts, not the height, so a ball deep in a bin is inside just like one at
// the top.
bool Inside(const engine::Bounds& b, engine::Vector3 p, float margin) {
    return std::fabs(p.x - b.center.x) < b.extents.x + margin && std::fabs(p.z - b.center.z) < b.extents.z + margin;
}

}  // namespace

// The static installer is made on the first call, so later calls add no second hook. Each scene
// gets a new job, with no aim shift and no skipped picks carried over.
void PachinkoPilot::InstallForLevels() {
    static PilotInstaller installer([] {
        if (!ExcavatorAnimatorController::instance() || !RockDigAndDropController::instance()) return;
        if (!engine::FindObjectOfType<PachinkoController>() || engine::FindObjectOfType<CarryPilot>()) return;
        auto* pilot = engine::SceneObject::Create("Autopilot")->AddComponent<CarryPilot>();
        pilot->SetJob(std::make_shared<PachinkoPilot>());
        engine::Log::Info("Autopilot: playing this level");
    });
}

// The air counter is required too: its collider gives the board's area, its count answers Waiting,
// and its transform is the frame for the aim.
bool PachinkoPilot::Bind() {
    rig = ExcavatorAnimatorController::instance();
    bucket = RockDigAndDropController::instance();
    game = engine::FindObjectOfType<PachinkoController>();
    return rig && bucket && game && game->airCounter;
}

ExcavatorAnimatorController* PachinkoPilot::Rig() { return rig.Get(); }

engine::Transform* PachinkoPilot::Volume() {
    RockDigAndDropController* b = bucket.Get();
    return b ? &b->transform() : nullptr;
}

engine::Transform* PachinkoPilot::DropPoint() {
    RockDigAndDropController* b = bucket.Get();
    return b ? b->rayCenter.Get() : nullptr;
}

bool PachinkoPilot::Carrying() const {
    const RockDigAndDropController* b = bucket.Get();
    return b && !b->IsEmpty();
}

// Losing the bucket, rig or game ends the job just as a failed game does; a missing ScoreManager
// does not.
bool PachinkoPilot::Over() const {
    const ScoreManager* score = ScoreManager::instance();
    const PachinkoController* g = game.Get();
    return !bucket || !rig || !g || g->failed || (score && score->scoreCalculated);
}

bool PachinkoPilot::Waiting() const {
    const PachinkoController* g = game.Get();
    const PachinkoMissCounter* air = g ? g->airCounter.Get() : nullptr;
    return air && air->CurrentBallCount() > 0;
}

std::optional<engine::Vector3> PachinkoPilot::NextPick(engine::Vector3 near) {
    const PachinkoController* g = game.Get();
    if (!g) return std::nullopt;
    const engine::Bounds board = BoardArea(*g);
    std::optional<engine::Vector3> best;
    float bestDistance = 1e9f;
    for (RockController* ball : engine::FindObjectsOfType<RockController>()) {
        const engine::Vector3 p = ball->transform().position();
        // A ball in the board or its bins has been played.
        if (Inside(board, p, 0.3f)) continue;
        bool skip = false;
        // Given-up picks are known by position, not by ball: one that has since rolled 0.05 or
        // more away is offered again.
        for (const engine::Vector3& s : skipped) skip = skip || (s - p).magnitude() < 0.05f;
        if (skip) continue;
        const float dx = p.x - near.x, dz = p.z - near.z;
        const float d = dx * dx + dz * dz;
        if (d < bestDistance) bestDistance = d, best = p;
    }
    return best;
}

void PachinkoPilot::Skip(engine::Vector3 pick) { skipped.push_back(pick); }

PachinkoPilot::BinCounts PachinkoPilot::Counts(float aimLocal) const {
    BinCounts c;
    const PachinkoController* g = game.Get();
    if (!g) return c;
    const engine::Handle<BucketRockStatusChecker>* buckets[] = {&g->blueBucket, &g->redBucket, &g->greenBucket,
                                                                &g->yellowBucket};
    for (int i = 0; i < 4; ++i)
        if (const BucketRockStatusChecker* b = buckets[i]->Get()) c.bins[i + 1] = b->RocksInBucket();
    const PachinkoMissCounter* miss = g->missCounter.Get();
    // One counter serves both edges, so the other edge stays 0. Two snapshots compare only when
    // counted for the same aim, which is why Learn passes lastAim.
    c.bins[aimLocal < 0 ? 0 : 5] = miss ? miss->CurrentBallCount() : 0;
    return c;
}

void PachinkoPilot::Learn() {
    if (!learning || Waiting()) return;
    const BinCounts now = Counts(lastAim);
    for (int i = 0; i < 6; ++i) {
        if (now.bins[i] <= before.bins[i]) continue;
        // Aimed at -1.125 and landed in bin 2 (-0.375), the shift changes by (-1.125 + 0.375) *
        // 0.5 = -0.375, so the next aim at that column is -1.5. Only the leftmost bin that gained
        // is used.
        aimShift = std::clamp(aimShift + (lastAim - BinCentre[i]) * 0.5f, -0.9f, 0.9f);
        break;
    }
    learning = false;
}

engine::Vector3 PachinkoPilot::DropTarget() {
    const PachinkoController* g = game.Get();
    const PachinkoMissCounter* air = g ? g->airCounter.Get() : nullptr;
    if (!air) return {};
    Learn();
    const engine::Bounds board = BoardArea(*g);
    // Above the first empty bucket (the board's middle once all hold a ball), over the slot
    // between the hopper's plates, whose rims lie just under the board area's top.
    float column = 0.0f;
    const engine::Handle<BucketRockStatusChecker>* buckets[] = {&g->blueBucket, &g->redBucket, &g->greenBucket,
                                                                &g->yellowBucket};
    for (int i = 0; i < 4; ++i) {
        const BucketRockStatusChecker* target = buckets[i]->Get();
        if (target && target->RocksInBucket() <= 0) {
            column = BinCentre[i + 1];
            break;
        }
    }
    const engine::Transform& frame = air->transform();
    // The second clamp keeps the sum on the board: column 1.125 with the full shift of 0.9 would
    // be 2.025 and becomes 1.6.
    const float aim = std::clamp(column + aimShift, -1.6f, 1.6f);
    before = Counts(aim);
    lastAim = aim;
    learning = true;
    engine::Vector3 point = frame.TransformPoint({aim, 0.0f, 0.0f});
    // Replaces the transformed height: with the area's top at 3.0 the point lies at 3.0 - 0.35 -
    // 0.1 = 2.55.
    point.y = board.max().y - Clearance() - 0.1f;
    return point;
}

}  // namespace game
