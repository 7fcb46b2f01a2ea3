#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"
#include "game/objectives/job_result.h"
#include "game/scoring/timer.h"

namespace game {

// Ends a level as a failure: stops the level's stopwatch, writes the failed result for the
// result scene (LevelDoneData, no stars), brings in the failure banner and then loads the
// result scene, the next one in the build list. A level fails once: any later failure call,
// and any failure after the level was rated as finished, does nothing, so there is one result
// and one scene change. One per level scene.
class FailManager : public engine::Component, public JobFailer {
    GB_COMPONENT(FailManager, engine::Component)
public:
    // The manager of the current level scene, or nullptr.
    static FailManager* instance();

    // The level's stopwatch; when unset, the score manager's is used.
    engine::Handle<Timer> timer;
    // Played when a failure begins; may be empty.
    engine::Handle<engine::ParticleSystem> damageParticles;
    GB_FIELDS(timer, damageParticles)
    GB_METHODS(DoFailActions, DoWaterFailActions, GoToNextScene)

    // Seconds of scaled game time from a failure to the result scene, and for the burst pipe
    // from the hit to the banner and from the banner to the result scene.
    static constexpr float SceneChangeDelay = 2.0f;
    static constexpr float WaterBannerDelay = 1.0f;
    static constexpr float WaterSceneChangeDelay = 2.5f;

    // A crash (failType "") or the pachinko game's failure ("pachinko", which has rated the
    // level itself just before): banner now, result scene SceneChangeDelay later.
    void DoFailActions(const std::string& failType);
    // The burst water pipe: result written now, banner WaterBannerDelay later, result scene
    // WaterSceneChangeDelay after that.
    void DoWaterFailActions();
    // The level's failer: a crash or the pachinko game through DoFailActions, the water main
    // through DoWaterFailActions.
    void Fail(FailKind kind) override;
    // Writes a failed result with no stars into LevelDoneData; the progress store is not touched.
    void SaveLevelInfomationForFeedback(bool isWaterFail);
    // Loads the scene after this one in the build list through the scene changer.
    void GoToNextScene();

    // A failure of this level has begun.
    bool HasFailed() const { return failed; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine WaterFailRoutine();
    // Claims the level's one ending for this failure; false when it has already ended.
    bool BeginFailure(bool ratedByCaller);
    void StopStopwatch();
    Timer* Stopwatch() const;
    static void ShowBanner();

    bool failed = false;
};

}  // namespace game
