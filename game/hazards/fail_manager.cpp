// A level ends once. The score manager rates a finished job and the failure manager ends a
// failed one; both schedule the change to the result scene, so whichever comes first claims the
// level: a failure marks the score manager as rated (a job check that completes during the
// failure banner stores no stars and unlocks nothing), and a failure that arrives after the
// job was rated, or after an earlier failure, is ignored. The pachinko game rates the level
// itself right before it fails, so its failure is the one that may follow a rating.
#include "game/hazards/fail_manager.h"

#include <cstdio>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/service_slot.h"
#include "game/scoring/level_fail_animator.h"
#include "game/scoring/score_manager.h"
#include "game/shell/level_data.h"
#include "game/shell/scene_changer.h"

namespace game {

GB_REGISTER_COMPONENT(FailManager);

namespace {
engine::Handle<FailManager> current;

constexpr const char* PachinkoFailure = "pachinko";
}  // namespace

FailManager* FailManager::instance() { return current.Get(); }

void FailManager::Awake() {
    current = this;
    engine::ServiceSlot<JobFailer>::Bind(this);
}

void FailManager::OnDestroy() {
    if (current.Get() == this) current.Reset();
    engine::ServiceSlot<JobFailer>::Unbind(this);
}

void FailManager::Fail(FailKind kind) {
    switch (kind) {
        case FailKind::Crash:
            DoFailActions("");
            break;
        case FailKind::Pachinko:
            DoFailActions(PachinkoFailure);
            break;
        case FailKind::WaterMain:
            DoWaterFailActions();
            break;
    }
}

Timer* FailManager::Stopwatch() const {
    if (Timer* own = timer.Get()) return own;
    if (ScoreManager* score = ScoreManager::instance()) return score->timer.Get();
    return nullptr;
}

void FailManager::StopStopwatch() {
    Timer* watch = Stopwatch();
    if (!watch) {
        engine::Log::Warning("FailManager: the level has no timer; the failure reports 00:00");
        return;
    }
    if (watch->stopWatch.IsRunning()) watch->StopTimer();
}

bool FailManager::BeginFailure(bool ratedByCaller) {
    if (failed) return false;
    ScoreManager* score = ScoreManager::instance();
    if (score && score->scoreCalculated && !ratedByCaller) {
        engine::Log::Info("FailManager: the level was already finished; the failure is ignored");
        return false;
    }
    failed = true;
    if (score) score->scoreCalculated = true;
    return true;
}

void FailManager::ShowBanner() {
    if (LevelFailAnimator* banner = engine::FindObjectOfType<LevelFailAnimator>()) {
        banner->Fail();
        return;
    }
    engine::Log::Warning("FailManager: the level has no failure banner");
}

void FailManager::DoFailActions(const std::string& failType) {
    const bool pachinko = failType == PachinkoFailure;
    if (!BeginFailure(pachinko)) return;
    if (engine::ParticleSystem* particles = damageParticles.Get()) particles->Play();
    StopStopwatch();

    ScoreManager* score = ScoreManager::instance();
    if (pachinko) {
        // The damage and time stars stay as the pachinko game's rating wrote them.
        const Timer* watch = Stopwatch();
        LevelDoneData::levelIdentifier = score ? score->levelIdentifier : std::string();
        LevelDoneData::correctStar = false;
        LevelDoneData::minutes = watch ? watch->stopWatch.Minutes() : 0;
        LevelDoneData::seconds = watch ? watch->stopWatch.Seconds() : 0;
        LevelDoneData::isFail = true;
        // A burst pipe of an earlier level must not pick this result's text.
        LevelDoneData::isWaterFailState = false;
    } else {
        SaveLevelInfomationForFeedback(false);
    }

    ShowBanner();
    char points[32];
    std::snprintf(points, sizeof points, "%g", score ? static_cast<double>(score->damagePoints) : 0.0);
    engine::Log::Info(std::string("Damage points: ") + points);
    CallAfter(SceneChangeDelay, [this] { GoToNextScene(); });
}

void FailManager::DoWaterFailActions() {
    if (!BeginFailure(false)) return;
    StartRoutine(WaterFailRoutine());
}

engine::Routine FailManager::WaterFailRoutine() {
    StopStopwatch();
    SaveLevelInfomationForFeedback(true);
    co_await engine::Seconds(WaterBannerDelay);
    ShowBanner();
    CallAfter(WaterSceneChangeDelay, [this] { GoToNextScene(); });
}

void FailManager::SaveLevelInfomationForFeedback(bool isWaterFail) {
    const ScoreManager* score = ScoreManager::instance();
    const Timer* watch = Stopwatch();
    LevelDoneData::levelIdentifier = score ? score->levelIdentifier : std::string();
    LevelDoneData::correctStar = false;
    LevelDoneData::damageStar = false;
    LevelDoneData::timeStar = false;
    LevelDoneData::minutes = watch ? watch->stopWatch.Minutes() : 0;
    LevelDoneData::seconds = watch ? watch->stopWatch.Seconds() : 0;
    LevelDoneData::isWaterFailState = isWaterFail;
    LevelDoneData::isFail = true;
}

void FailManager::GoToNextScene() { SceneChanger::LoadResultScene("FailManager"); }

}  // namespace game
