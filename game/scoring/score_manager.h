#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/objectives/done_right.h"
#include "game/objectives/job_result.h"
#include "game/scoring/timer.h"

namespace game {

// A damaging hit on the machine, as the HUD's pop-up and the camera's shake see it.
struct DamageHit {
    // World position of the contact; hasPoint is false when the hazard did not say where.
    engine::Vector3 point;
    bool hasPoint = false;
    float amount = 0.0f;
    // Damage of this attempt after the hit, and the most that still earns the damage star.
    float total = 0.0f;
    int limit = 0;
};

// What reacts to damage besides the guide. A listener registers once, on creation, with
// ScoreManager::AddDamageListener; it is dropped when its object is destroyed.
class DamageListener {
public:
    virtual ~DamageListener() = default;
    virtual void OnDamage(const DamageHit& hit) = 0;
};

// Rates a job level once, when its objective code reports the end of the job: the damage, time
// and correctness stars. The result goes to the result scene (LevelDoneData) and, by the
// keep-the-better rule, to the progress store, which also unlocks the next level; then the
// completion banner slides in and, two seconds later, the result scene (the next one in the
// build list) is loaded. One per level scene.
class ScoreManager : public engine::Component, public JobRater {
    GB_COMPONENT(ScoreManager, engine::Component)
public:
    // The manager of the current level scene, or nullptr.
    static ScoreManager* instance();

    // The level stores one star instead of three (bonus and tutorial levels).
    bool isBonusLevel = false;
    // With isBonusLevel, the level always stores its one star.
    bool isTutorialLevel = false;
    // Key of this level in the progress store ("Dirt1").
    std::string levelIdentifier;
    // Key of the level this one unlocks; may be empty.
    std::string nextLevelIdentifier;
    // Damage counted so far; hazards add 1 or 0.25 per hit.
    float damagePoints = 0.0f;
    // Highest damage that still earns the damage star.
    int maxDamagePoints = 2;
    // The level's stopwatch.
    engine::Handle<Timer> timer;
    // Seconds of real time that still earn the time star.
    float maxNumberOfSeconds = 300.0f;
    // A correctness check that decides the correctness star itself, in place of the verdict
    // the job reports. May be empty.
    engine::Handle<DoneRight> doneRight;
    // The stars of this attempt have been computed; later requests are ignored.
    bool scoreCalculated = false;
    GB_FIELDS(isBonusLevel, isTutorialLevel, levelIdentifier, nextLevelIdentifier, damagePoints, maxDamagePoints, timer,
              maxNumberOfSeconds, doneRight, scoreCalculated)
    GB_METHODS(CalculateScore, CalculateScoreFail, CalculateDamageStar, CalculateTimeStar, GoToNextScene)

    bool DamageStar() const { return damageStar; }
    void SetDamageStar(bool value) { damageStar = value; }
    bool TimeStar() const { return timeStar; }
    void SetTimeStar(bool value) { timeStar = value; }
    bool CorrectStar() const { return correctStar; }
    void SetCorrectStar(bool value) { correctStar = value; }

    // Ends the level successfully: stars, storage, banner and, 2 s of game time later, the
    // result scene. Only the first call of an attempt (this or CalculateScoreFail) counts.
    void CalculateScore(bool isCorrect);
    // Rates and stores like CalculateScore, without the banner and the scene change (the
    // failure manager does those).
    void CalculateScoreFail(bool isCorrect);
    void CalculateDamageStar();
    // Stops the stopwatch if it still runs, then compares its total elapsed seconds.
    void CalculateTimeStar();
    // Fills LevelDoneData and stores the level's stars in the progress store.
    void SaveLevelInformation(bool bonusLevel);
    // Loads the scene after this one in the build list through the scene changer.
    void GoToNextScene();

    // The level's rater: CalculateScore(correct).
    void Rate(bool correct) override { CalculateScore(correct); }

    // A damaging hit on the machine: the guide's exclamation (only while the guide is idle when
    // guideIdleOnly) and amount added to damagePoints. A scene without a score manager takes no
    // damage.
    static void CountDamage(float amount, bool guideIdleOnly);
    // The same for a hit at a known world point, which the pop-up marks.
    static void CountDamage(float amount, bool guideIdleOnly, engine::Vector3 point);
    // listener must implement DamageListener; held by handle.
    static void AddDamageListener(engine::Component* listener);

    // Stars earned in this attempt, 0..3.
    int EarnedStars() const;

    void Awake() override;
    void OnDestroy() override;

private:
    // Steps shared by both ratings; false when this attempt was already rated.
    bool RateAttempt(bool isCorrect);
    static void Damage(float amount, bool guideIdleOnly, const engine::Vector3* point);
    void LogStars() const;

    bool damageStar = false;
    bool timeStar = false;
    bool correctStar = false;
};

}  // namespace game
