#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/dirt/bucket/drop_event_args.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/report/attempt_metrics.h"
#include "game/report/cycle_tracker.h"
#include "game/report/play_recording.h"
#include "game/scoring/score_manager.h"

namespace game {

// Measures one attempt at a level while it is played: reads the rig (joysticks, motions and
// the house's heading), the dirt bucket (fill and every unit it lets go), the grid (the job's
// target and the buried water main) and hears the score manager's damage. When the level is
// rated or fails, the attempt is handed to attemptSink (by default the history) once. Put into
// each level scene by InstallForLevels.
class AttemptRecorder : public engine::Component, public DamageListener {
    GB_COMPONENT(AttemptRecorder, engine::Component)
public:
    // Joystick values at or below this read as untouched.
    static constexpr float StickDeadZone = 0.05f;

    // Where finished attempts go; unset: the history in the data folder.
    static inline std::function<void(const AttemptMetrics&)> attemptSink;
    // The last attempt finished in this process (the report screen opens on it).
    static const std::optional<AttemptMetrics>& LastAttempt() { return lastAttempt; }
    static void ForgetLastAttempt() { lastAttempt.reset(); }
    // The recording of the last attempt finished in this process (stored with it in the
    // history), or of the last replay when LastReplay is set.
    static const std::optional<PlayRecording>& LastRecording() { return lastRecording; }
    // What the last replay ended with: its metrics and a recording of its result (no frames).
    // A replayed attempt is neither stored, shared nor shown as the last attempt.
    static const std::optional<AttemptMetrics>& LastReplay() { return lastReplay; }
    static const std::optional<PlayRecording>& LastReplayResult() { return lastReplayResult; }
    static void ForgetLastReplay() {
        lastReplay.reset();
        lastReplayResult.reset();
    }

    // Every level scene loaded from now on gets a recorder.
    static void InstallForLevels();

    // The attempt so far (complete once Recorded()).
    const AttemptMetrics& Metrics() const { return metrics; }
    const CycleTracker& Cycles() const { return tracker; }
    bool Recorded() const { return recorded; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void OnDamage(const DamageHit& hit) override;

    // Whether a unit landing at point (the drop cast's hit) on collider tag counts for the
    // grid's job: inside its drop zone, above the loading height where it has none, or into the
    // trench of a backfill.
    static bool LandsInTarget(const GenerateDirtGrid& grid, engine::Vector3 point, bool hitDirtCell);
    // Metres from point to the water main of the trench rules: the cells of its z range at the
    // pipe layer and below, across the grid. Negative when there are no rules.
    static float DistanceToWaterMain(const GenerateDirtGrid& grid, engine::Vector3 point);
    // Name of what a hit object belongs to: the site prop it is part of (the child of the
    // scene's root object "Site"), else its own root's name.
    static std::string HitName(const engine::SceneObject* hit);

private:
    void Bind();
    float Heading() const;
    void SampleMotions(float dt);
    void End();

    static inline std::optional<AttemptMetrics> lastAttempt;
    static inline std::optional<PlayRecording> lastRecording;
    static inline std::optional<AttemptMetrics> lastReplay;
    static inline std::optional<PlayRecording> lastReplayResult;

    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<BucketDigAndDropController> bucket;
    engine::Handle<GenerateDirtGrid> grid;
    engine::Handle<engine::Transform> twist;
    int dropSubscription = 0;
    bool bound = false;
    bool recorded = false;
    double elapsed = 0.0;
    float lastChannels[5] = {};
    bool haveChannels = false;
    bool machineMoved = false;
    double multiMotionSeconds = 0.0;
    CycleTracker tracker;
    AttemptMetrics metrics;
};

}  // namespace game
