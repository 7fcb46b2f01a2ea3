// The level's rating. Every way a job can end (grid checks, objective lists, challenges, the
// development key) funnels into CalculateScore, and the first call of an attempt wins: a second
// report changes no star, stores nothing and schedules no second scene change.
#include "game/scoring/score_manager.h"

#include <cstdio>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/service_slot.h"
#include "engine/time/time.h"
#include "game/scoring/level_complete_animator.h"
#include "game/shell/data_controller.h"
#include "game/shell/guide.h"
#include "game/shell/level_data.h"
#include "game/shell/scene_changer.h"

namespace game {

GB_REGISTER_COMPONENT(ScoreManager);

namespace {
engine::Handle<ScoreManager> current;

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// The list is static and outlives the level scenes, so handles of destroyed listeners stay in it
// until the next hit sweeps them out.
std::vector<engine::Handle<engine::Component>>& DamageListeners() {
    static std::vector<engine::Handle<engine::Component>> listeners;
    return listeners;
}
}  // namespace

ScoreManager* ScoreManager::instance() { return current.Get(); }

void ScoreManager::Awake() {
    // The last manager to wake becomes the current one.
    current = this;
    engine::ServiceSlot<JobRater>::Bind(this);
}

void ScoreManager::OnDestroy() {
    // Cleared only if it still points here; a manager that has taken over in the meantime keeps
    // its place.
    if (current.Get() == this) current.Reset();
    engine::ServiceSlot<JobRater>::Unbind(this);
}

void ScoreManager::AddDamageListener(engine::Component* listener) {
    // A component that is not a DamageListener is dropped silently. Duplicates are not filtered: a
    // listener added twice hears each hit twice.
    if (!dynamic_cast<DamageListener*>(listener)) return;
    DamageListeners().emplace_back(listener);
}

void ScoreManager::CountDamage(float amount, bool guideIdleOnly) { Damage(amount, guideIdleOnly, nullptr); }

void ScoreManager::CountDamage(float amount, bool guideIdleOnly, engine::Vector3 point) {
    Damage(amount, guideIdleOnly, &point);
}

void ScoreManager::Damage(float amount, bool guideIdleOnly, const engine::Vector3* point) {
    ScoreManager* score = instance();
    // Without a manager the hit ends here, before the guide or a listener hears of it.
    if (!score) return;
    // With guideIdleOnly false the exclamation shows even while the guide is running.
    if (Guide* guide = Guide::Current(); guide && (!guideIdleOnly || !guide->IsRunning())) guide->ShowExclamation();
    // Added before the hit is built, so total includes it: 0.25 on top of 1 reports 1.25. Hits
    // after the rating still add up here, but the star is already decided.
    score->damagePoints += amount;
    const DamageHit hit{.point = point ? *point : engine::Vector3{},
                        .hasPoint = point != nullptr,
                        .amount = amount,
                        .total = score->damagePoints,
                        .limit = score->maxDamagePoints};
    auto& listeners = DamageListeners();
    std::erase_if(listeners, [](const engine::Handle<engine::Component>& h) { return !h; });
    // A copy: a listener may register another while it reacts.
    const auto current = listeners;
    // Here current is the local copy, not the manager handle above. Each handle is looked up again
    // because an earlier listener may have destroyed a later one.
    for (const auto& handle : current)
        if (auto* listener = dynamic_cast<DamageListener*>(handle.Get())) listener->OnDamage(hit);
}

// The limit itself still earns the star: with a limit of 2, 2 keeps it and 2.25 loses it.
void ScoreManager::CalculateDamageStar() { SetDamageStar(damagePoints <= static_cast<float>(maxDamagePoints)); }

void ScoreManager::CalculateTimeStar() {
    Timer* stopwatchOwner = timer.Get();
    if (!stopwatchOwner) {
        // A level without a stopwatch cannot be late.
        engine::Log::Warning("ScoreManager: level " + levelIdentifier + " has no timer; the time star is given");
        SetTimeStar(true);
        return;
    }
    // Stopped before it is read, so the star, the log line and the minutes and seconds saved later
    // all come from the same frozen time.
    if (stopwatchOwner->stopWatch.IsRunning()) stopwatchOwner->stopWatch.Stop();
    const double seconds = stopwatchOwner->stopWatch.TotalSeconds();
    SetTimeStar(seconds <= static_cast<double>(maxNumberOfSeconds));
    char line[160];
    // A very long identifier only cuts the line short; snprintf stays within the buffer.
    std::snprintf(line, sizeof line, "Level %s time: %.3f s of %g s at frame %lld", levelIdentifier.c_str(), seconds,
                  static_cast<double>(maxNumberOfSeconds), static_cast<long long>(engine::Time::frameCount));
    engine::Log::Info(line);
}

int ScoreManager::EarnedStars() const { return (damageStar ? 1 : 0) + (timeStar ? 1 : 0) + (correctStar ? 1 : 0); }

bool ScoreManager::RateAttempt(bool isCorrect) {
    if (scoreCalculated) return false;
    // Marked at once, so nothing the rating sets off can start a second one.
    scoreCalculated = true;
    CalculateDamageStar();
    CalculateTimeStar();
    DoneRight* check = doneRight.Get();
    SetCorrectStar(check ? check->CheckCorrectness() : isCorrect);
    // Has to come last: it reads the three stars and the stopped stopwatch.
    SaveLevelInformation(isBonusLevel);
    return true;
}

void ScoreManager::LogStars() const {
    engine::Log::Info(std::string("Correct: ") + TrueFalse(correctStar));
    engine::Log::Info(std::string("Time: ") + TrueFalse(timeStar));
    engine::Log::Info(std::string("Damage: ") + TrueFalse(damageStar));
}

void ScoreManager::CalculateScore(bool isCorrect) {
    if (!RateAttempt(isCorrect)) return;
    // A scene without a banner still moves on to its result.
    if (LevelCompleteAnimator* banner = engine::FindObjectOfType<LevelCompleteAnimator>()) banner->Complete();
    // Runs on game time, so pausing during these two seconds holds the scene change back.
    CallAfter(2.0f, [this] { GoToNextScene(); });
    LogStars();
}

void ScoreManager::CalculateScoreFail(bool isCorrect) {
    if (!RateAttempt(isCorrect)) return;
    LogStars();
}

void ScoreManager::SaveLevelInformation(bool bonusLevel) {
    // Both stay 0 in a level without a stopwatch.
    int minutes = 0;
    int seconds = 0;
    if (Timer* stopwatchOwner = timer.Get()) {
        minutes = stopwatchOwner->stopWatch.Minutes();
        seconds = stopwatchOwner->stopWatch.Seconds();
    }
    // Static fields carry the result across the scene load. They are filled before the store is
    // looked up, so the result scene gets them even when there is no store.
    LevelDoneData::levelIdentifier = levelIdentifier;
    LevelDoneData::correctStar = correctStar;
    LevelDoneData::damageStar = damageStar;
    LevelDoneData::timeStar = timeStar;
    LevelDoneData::minutes = minutes;
    LevelDoneData::seconds = seconds;
    LevelDoneData::isFail = false;

    LevelData record;
    record.levelName = levelIdentifier;
    record.playedOnce = true;
    record.isLocked = false;
    // Two stars earned store 2 in a normal level but 0 in a bonus level, which needs all three for
    // its single star; a bonus level that is also a tutorial stores 1 whatever was earned.
    if (bonusLevel)
        record.numberOfStars = (isTutorialLevel || EarnedStars() == 3) ? 1 : 0;
    else
        record.numberOfStars = EarnedStars();

    DataController* store = DataController::instance();
    if (!store) return;
    store->UpdateCurrentLevelData(record);
    // Every finished attempt opens the next job, a 0-star one too.
    if (!nextLevelIdentifier.empty()) store->UnlockLevel(nextLevelIdentifier);
    // Saved after both changes, so one save covers the stars and the unlocked level.
    store->SaveGameData();
}

void ScoreManager::GoToNextScene() { SceneChanger::LoadResultScene("ScoreManager"); }

}  // namespace game
