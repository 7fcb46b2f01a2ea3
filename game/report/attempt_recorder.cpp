// The recorder only reads: it subscribes to the bucket's drop event beside the grid, listens to
// the score manager's damage and samples the rig after every other component's Update (it
// is created last in its scene), so a level plays exactly as it would without it.
#include "game/report/attempt_recorder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/component_registry.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loaded_hook.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "game/hazards/fail_manager.h"
#include "game/report/attempt_history.h"
#include "game/report/attempt_sharing.h"
#include "game/report/play_state_hash.h"
#include "game/report/play_tape.h"
#include "game/scoring/score_manager.h"
#include "game/shell/level_data.h"

namespace game {

GB_REGISTER_COMPONENT(AttemptRecorder);

namespace {

// Searches depth first and returns the first match: a child is tested before its own descendants,
// and those before its next sibling. The root's own name is not tested.
engine::Transform* FindByName(engine::Transform& root, std::string_view name, int depth = 0) {
    // Rig hierarchies are a few dozen levels deep; the bound keeps a malformed one finite.
    if (depth > 64) return nullptr;
    for (engine::Transform* child : root.Children()) {
        if (child->sceneObject().name == name) return child;
        if (engine::Transform* found = FindByName(*child, name, depth + 1)) return found;
    }
    return nullptr;
}

// Degrees around the vertical axis, from -180 to 180, ignoring height: +z gives 0, +x gives 90 and
// -x gives -90.
float HeadingOf(engine::Vector3 direction) {
    return std::atan2(direction.x, direction.z) * 180.0f / std::numbers::pi_v<float>;
}

}  // namespace

void AttemptRecorder::InstallForLevels() {
    // The static makes the hook once, however often this is called.
    static engine::SceneLoadedHook installer([](engine::Scene&) {
        // The attempt of the level just left, now that its result screen is up.
        AttemptSharing::SendPending();
        // Scenes without a ScoreManager get no recorder, and one that already has a recorder does
        // not get a second.
        if (!ScoreManager::instance() || engine::FindObjectOfType<AttemptRecorder>()) return;
        engine::SceneObject::Create("AttemptRecorder")->AddComponent<AttemptRecorder>();
    });
}

void AttemptRecorder::OnDestroy() {
    // The handler captures this, so it must not outlive the recorder.
    if (BucketDigAndDropController* b = bucket.Get()) b->Drop.Unsubscribe(dropSubscription);
}

void AttemptRecorder::Start() {
    if (ScoreManager* score = ScoreManager::instance()) metrics.level = score->levelIdentifier;
    ScoreManager::AddDamageListener(this);
    Bind();
}

// Called from Start and again from each Update, but only the first call does the work. The flag is
// set before the lookups, so a piece that is absent then is not looked for again and the readers
// below test for null.
void AttemptRecorder::Bind() {
    if (bound) return;
    bound = true;
    rig = ExcavatorAnimatorController::instance();
    grid = GenerateDirtGrid::instance();
    if (GenerateDirtGrid* g = grid.Get()) bucket = g->bucketDigandDropController;
    if (!bucket) bucket = engine::FindObjectOfType<BucketDigAndDropController>();
    if (ExcavatorAnimatorController* r = rig.Get()) twist = FindByName(r->transform(), "Bone_Twist");
    if (BucketDigAndDropController* b = bucket.Get()) {
        dropSubscription = b->Drop.Subscribe([this](BucketDigAndDropController&, const DropEventArgs& e) {
            GenerateDirtGrid* g = grid.Get();
            // Units that land after the attempt has ended no longer count, which keeps the tally
            // equal to what End stored.
            if (recorded || !g) return;
            const engine::Collider* hitCollider = e.Hit.collider.Get();
            const bool onCell = hitCollider && hitCollider->CompareTag("Dirt");
            tracker.UnitLanded(LandsInTarget(*g, e.Hit.point, onCell));
        });
    }
}

// Prefers the twist bone's own direction. Without the bone it takes the line from the rig to the
// bucket, and with neither it gives a constant 0, so no turning shows.
float AttemptRecorder::Heading() const {
    if (const engine::Transform* bone = twist.Get()) return HeadingOf(bone->forward());
    const ExcavatorAnimatorController* r = rig.Get();
    const BucketDigAndDropController* b = bucket.Get();
    if (r && b) return HeadingOf(b->transform().position() - r->transform().position());
    return 0.0f;
}

// Back-filling counts a unit that hit a dirt cell. Other jobs test the raised cube against the
// drop zone or, when that is unbounded, against a minimum height: with cells of 0.3 m and a
// minimum of 1.0 m, a landing at 0.9 m is raised to 1.05 m and counts.
bool AttemptRecorder::LandsInTarget(const GenerateDirtGrid& g, engine::Vector3 point, bool hitDirtCell) {
    if (g.levelKind == DirtJobKind::BackFill) return hitDirtCell;
    // The grid raises a landing by half a cell before it places the cube.
    const engine::Vector3 cube = point + engine::Vector3{0, GenerateDirtGrid::oneFeetInMeters * 0.5f, 0};
    if (!g.dropZone.IsUnbounded()) return g.dropZone.Contains(cube);
    return cube.y > g.truckCubeMinHeight;
}

// Distance from p to a box over the pipe's cells, which spans the grid's whole x range and minZ to
// maxZ; -1 when there are no rules or no grid. Height counts only above the box's top, so a point
// inside or straight below gives 0. One 3 m to the side and 4 m above the top gives 5 m.
float AttemptRecorder::DistanceToWaterMain(const GenerateDirtGrid& g, engine::Vector3 p) {
    const SetDirtVoxDiggableStates* rules = g.setDirtVoxDiggableStates.Get();
    if (!rules || g.xCount <= 0 || g.zCount <= 0) return -1.0f;
    const float half = GenerateDirtGrid::oneFeetInMeters * 0.5f;
    const engine::Vector3 a =
        g.GridPointToWorld({0, static_cast<float>(rules->pipeLayer), static_cast<float>(rules->minZ)});
    const engine::Vector3 b = g.GridPointToWorld(
        {static_cast<float>(g.xCount - 1), static_cast<float>(rules->pipeLayer), static_cast<float>(rules->maxZ)});
    // The corners are sorted because the grid's axes need not run the same way as the world's.
    // Half a cell on each side widens the box beyond the corner points.
    const float minX = std::min(a.x, b.x) - half, maxX = std::max(a.x, b.x) + half;
    const float minZ = std::min(a.z, b.z) - half, maxZ = std::max(a.z, b.z) + half;
    const float top = a.y + half;
    // Zero between the edges, otherwise the gap to the nearer one: for edges 2 and 5, a point at 1
    // gives 1, at 3 gives 0 and at 7 gives 2.
    const float dx = std::max({minX - p.x, 0.0f, p.x - maxX});
    const float dz = std::max({minZ - p.z, 0.0f, p.z - maxZ});
    const float dy = std::max(p.y - top, 0.0f);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Climbs from the part that was hit to the object directly under a root named "Site", so a hit on
// Site/Worker/Arm is reported as "Worker". Outside such a root it gives the topmost object
// reached.
std::string AttemptRecorder::HitName(const engine::SceneObject* hit) {
    if (!hit) return "machine";
    const engine::Transform* t = &hit->transform();
    for (int depth = 0; depth < 64 && t->parent(); ++depth) {
        const engine::Transform* parent = t->parent();
        if (!parent->parent() && parent->sceneObject().name == "Site") return t->sceneObject().name;
        t = parent;
    }
    return t->sceneObject().name;
}

void AttemptRecorder::OnDamage(const DamageHit& hit) {
    // Hits after the end are dropped, so the stored list stays as End saw it.
    if (recorded) return;
    metrics.damage.push_back(
        DamageEvent{.atSeconds = static_cast<float>(elapsed), .points = hit.amount, .what = HitName(hit.object)});
}

void AttemptRecorder::SampleMotions(float dt) {
    const ExcavatorAnimatorController* r = rig.Get();
    if (!r) {
        // No rig to read: every frame counts as idle and the cycles follow the bucket alone.
        metrics.idleSeconds += dt;
        machineMoved = true;
        return;
    }
    // Idle time follows the sticks and not the machine, so a frame can count as idle while a
    // motion is still running out.
    bool touched = false;
    for (const JoyStickController* stick : {r->leftJoyStickController.Get(), r->rightJoyStickController.Get()})
        if (stick && (std::fabs(stick->X()) > StickDeadZone || std::fabs(stick->Y()) > StickDeadZone)) touched = true;
    if (!touched) metrics.idleSeconds += dt;

    const float now[5] = {r->boom.NormalizedTime(), r->stick.NormalizedTime(), r->bucket.NormalizedTime(),
                          r->rotate.NormalizedTime(), r->stickAndBucket.NormalizedTime()};
    // The first sample has nothing to compare with and only fills lastChannels. After that a
    // change above 1e-5 counts as motion: a 0.02 s frame with boom and rotate both moving adds
    // 0.02 to the moving time and to the multi-motion time.
    if (haveChannels) {
        int moving = 0;
        for (int i = 0; i < 5; ++i)
            if (std::fabs(now[i] - lastChannels[i]) > 1e-5f) ++moving;
        if (moving >= 1) {
            metrics.movingSeconds += dt;
            machineMoved = true;
        }
        if (moving >= 2) multiMotionSeconds += dt;
    }
    std::copy(std::begin(now), std::end(now), lastChannels);
    haveChannels = true;
}

void AttemptRecorder::Update() {
    if (recorded) return;
    Bind();
    const float dt = engine::Time::deltaTime;
    elapsed += dt;
    // Must run before the tracker's step, because it sets machineMoved: the frame of the first
    // motion then already belongs to the first cycle.
    SampleMotions(dt);
    const BucketDigAndDropController* b = bucket.Get();
    // The first cycle begins with the machine's first motion, not with the level's first frame.
    if (b && machineMoved)
        tracker.Step(CycleSample{
            .deltaSeconds = dt, .fill = b->currentFill, .maxFill = b->maxFill, .headingDegrees = Heading()});
    if (const GenerateDirtGrid* g = grid.Get(); g && b) {
        const float d = DistanceToWaterMain(*g, b->transform().position());
        // A negative stored value means no distance yet, so the first valid one replaces it and
        // later ones only lower it: 3.2, 2.5, 2.8 leaves 2.5.
        if (d >= 0.0f && (metrics.closestUtilityMeters < 0.0f || d < metrics.closestUtilityMeters))
            metrics.closestUtilityMeters = d;
    }
}

void AttemptRecorder::LateUpdate() {
    if (recorded) return;
    const ScoreManager* score = ScoreManager::instance();
    const FailManager* fail = FailManager::instance();
    const bool rated = score && score->scoreCalculated;
    const bool failed = fail && fail->HasFailed();
    // End sets recorded, so the attempt is closed once even though these conditions stay true in
    // later frames.
    if (rated || failed) End();
}

void AttemptRecorder::End() {
    recorded = true;
    // Has to come before the cycles and unit counts are read from the tracker below.
    tracker.Finish();
    const ScoreManager* score = ScoreManager::instance();
    const FailManager* fail = FailManager::instance();
    const bool failed = fail && fail->HasFailed();
    if (score) {
        metrics.level = score->levelIdentifier;
        metrics.damagePoints = score->damagePoints;
    }
    if (const ExcavatorAnimatorController* r = rig.Get())
        metrics.controls = r->controls == 1 ? "Realistic" : "Simple";
    else
        metrics.controls = "Simple";
    // A failure wins over a calculated score when both are present, and it also clears the three
    // stars whatever LevelDoneData holds.
    metrics.outcome = !failed ? "Finished" : (LevelDoneData::isWaterFailState ? "WaterMain" : "Crashed");
    metrics.correctStar = !failed && LevelDoneData::correctStar;
    metrics.timeStar = !failed && LevelDoneData::timeStar;
    metrics.damageStar = !failed && LevelDoneData::damageStar;
    metrics.stars = (metrics.correctStar ? 1 : 0) + (metrics.timeStar ? 1 : 0) + (metrics.damageStar ? 1 : 0);
    // The score's timer comes first, then the fail manager's; the recorder's own sum of frame
    // times is the last resort.
    const Timer* watch = score ? score->timer.Get() : nullptr;
    if (!watch && fail) watch = fail->timer.Get();
    metrics.durationSeconds = watch ? static_cast<float>(watch->stopWatch.TotalSeconds()) : static_cast<float>(elapsed);
    metrics.cycles = tracker.Cycles();
    metrics.unitsDropped = tracker.UnitsDropped();
    metrics.unitsSpilled = tracker.UnitsSpilled();
    // 6 s of combined motion in 24 s of movement gives 0.25. The test avoids a division by zero
    // when nothing moved.
    metrics.multiMotionShare =
        metrics.movingSeconds > 0.0f ? static_cast<float>(multiMotionSeconds / metrics.movingSeconds) : 0.0f;

    PlayTape& tape = PlayTape::Instance();
    const std::string sceneName = sceneObject().scene() ? sceneObject().scene()->name : std::string();
    // Copies the result fields into a recording, so metrics must be complete before it is called.
    // Both the replay and the live branch use it, which lets their results be compared field by
    // field.
    auto withResult = [&](PlayRecording r) {
        r.outcome = metrics.outcome;
        r.correctStar = metrics.correctStar;
        r.timeStar = metrics.timeStar;
        r.damageStar = metrics.damageStar;
        r.durationSeconds = metrics.durationSeconds;
        r.damagePoints = metrics.damagePoints;
        r.stateHash = PlayStateHash::OfScene();
        return r;
    };
    // A replay leaves its result in lastReplayResult and lastReplay and returns here, so it is
    // neither stored nor offered for sharing and does not replace lastAttempt.
    if (tape.Replaying()) {
        PlayRecording result;
        result.level = tape.Replay().level;
        lastReplayResult = withResult(std::move(result));
        lastReplay = metrics;
        return;
    }
    tape.StopCapture();
    std::vector<uint8_t> bytes;
    // The capture is used only when it names the scene being closed. Otherwise bytes stays empty
    // and the attempt is stored without a recording.
    if (tape.Recording() && !tape.Capture().level.empty() && tape.Capture().level == sceneName) {
        PlayRecording r = withResult(tape.Capture());
        // Set before Encode so the stored bytes carry it; r is moved away only after encoding.
        r.contentHash = LevelContentHash::Of(r.level);
        bytes = r.Encode();
        lastRecording = std::move(r);
    } else {
        lastRecording.reset();
    }
    lastAttempt = metrics;
    AttemptSharing::Offer(metrics);
    // A sink takes the place of the history: it gets the metrics alone and nothing is written to
    // the database.
    if (attemptSink)
        attemptSink(metrics);
    else
        AttemptHistory::Shared().Store(metrics, std::move(bytes));
}

}  // namespace game
