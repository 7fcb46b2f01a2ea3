/*
 * Judges a game of pachinko every frame from counts kept elsewhere: Update adds up the time, asks
 * Won and HasFailed, and on a loss plays a boo, scores the failure and fails the job, once. A win
 * is only recognised here, never rated. Between Awake and OnDestroy the component also serves as
 * the level's JobProgress, so the job card reads the same four buckets.
 */
#include "game/minigames/bonus/pachinko_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/service_slot.h"
#include "engine/time/time.h"
#include "game/localization/shown_text.h"
#include "game/objectives/job_result.h"
#include "game/objectives/rock_status_checker.h"
#include "game/scoring/score_manager.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(PachinkoController);

namespace {
// A counter that is missing reads as 0 balls, so it never holds up the end of the game.
int Count(const engine::Handle<PachinkoMissCounter>& counter) {
    const PachinkoMissCounter* c = counter.Get();
    return c ? c->CurrentBallCount() : 0;
}
}  // namespace

void PachinkoController::Awake() { engine::ServiceSlot<JobProgress>::Bind(this); }

void PachinkoController::OnDestroy() { engine::ServiceSlot<JobProgress>::Unbind(this); }

std::string PachinkoController::JobText() const {
    return ShownText("Drop a ball into each of the four coloured buckets.");
}

JobProgressReading PachinkoController::Progress() const {
    int filled = 0;
    for (const auto* handle : {&blueBucket, &redBucket, &greenBucket, &yellowBucket})
        if (const BucketRockStatusChecker* bucket = handle->Get(); bucket && bucket->RocksInBucket() > 0) ++filled;
    return {ShownText("Buckets filled"), filled, 4, false};
}

bool PachinkoController::AllBallsPlayed() const {
    const RockDigAndDropController* bucket = playerBucket.Get();
    return Count(remainingCounter) == 0 && (!bucket || bucket->currentFill <= 0) && Count(airCounter) == 0;
}

bool PachinkoController::BucketLeftEmpty() const {
    for (const auto* handle : {&blueBucket, &redBucket, &greenBucket, &yellowBucket}) {
        const BucketRockStatusChecker* bucket = handle->Get();
        // A missing bucket counts as empty here, so the game cannot be won without all four;
        // Progress merely leaves it out of the filled count.
        if (!bucket || bucket->RocksInBucket() <= 0) return true;
    }
    return false;
}

bool PachinkoController::Won() const { return RockStatusChecker::isComplete && !BucketLeftEmpty(); }

bool PachinkoController::HasFailed() const {
    // The counters start empty and fill through contact events, so in the first frames
    // AllBallsPlayed can be true before a ball has been seen.
    if (elapsed < GraceSeconds || !AllBallsPlayed()) return false;
    // With all four buckets filled, 4 misses still pass and the 5th loses.
    return BucketLeftEmpty() || Count(missCounter) > MaxMisses;
}

void PachinkoController::Update() {
    elapsed += engine::Time::deltaTime;
    // The balls' objective alone is no win while a bucket is empty: with every ball played
    // that game is lost, not left hanging.
    if (failed || Won() || !HasFailed()) return;
    const ScoreManager* score = ScoreManager::instance();
    // Once a score has been calculated, no failure is added on top of it.
    if (score && score->scoreCalculated) return;
    failed = true;
    if (AudioManager* audio = AudioManager::instance()) audio->PlayRandomAudio({"Boo1", "Boo2", "Boo3"});
    if (ScoreManager* rater = ScoreManager::instance()) rater->CalculateScoreFail(false);
    job::Fail(FailKind::Pachinko);
}

}  // namespace game
