#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/dirt/bucket/rock_dig_and_drop_controller.h"
#include "game/minigames/bonus/pachinko_miss_counter.h"
#include "game/objectives/bucket_rock_status_checker.h"
#include "game/objectives/job_progress.h"

namespace game {

// The pachinko game's rule. The player drops the balls into the pin board with the rock bucket;
// they fall into the four coloured buckets or the miss trough. Once every ball has been played
// (none left to pick up, none in the machine's bucket, none on the board), the game is lost if
// a coloured bucket stayed empty or more than MaxMisses balls missed, and won otherwise (the
// objectives of the buckets and of the balls rate it). The game cannot fail in its first second.
class PachinkoController : public engine::Component, public JobProgress {
    GB_COMPONENT(PachinkoController, engine::Component)
public:
    engine::Handle<BucketRockStatusChecker> blueBucket;
    engine::Handle<BucketRockStatusChecker> redBucket;
    engine::Handle<BucketRockStatusChecker> greenBucket;
    engine::Handle<BucketRockStatusChecker> yellowBucket;
    engine::Handle<PachinkoMissCounter> missCounter;
    engine::Handle<PachinkoMissCounter> remainingCounter;
    engine::Handle<PachinkoMissCounter> airCounter;
    engine::Handle<RockDigAndDropController> playerBucket;
    bool failed = false;
    GB_FIELDS(blueBucket, redBucket, greenBucket, yellowBucket, missCounter, remainingCounter, airCounter, playerBucket,
              failed)

    // Seconds of scaled game time after the start in which the game never fails.
    static constexpr float GraceSeconds = 1.0f;
    // More missed balls than this lose the game.
    static constexpr int MaxMisses = 4;

    // Every ball has been played: none waits, none is carried, none is on the board.
    bool AllBallsPlayed() const;
    // A coloured bucket is still empty.
    bool BucketLeftEmpty() const;
    // The game is won: the balls' objective is complete and every coloured bucket holds a ball.
    bool Won() const;
    // The rule's verdict this frame: every ball played and a bucket empty or too many missed.
    bool HasFailed() const;

    // The level's job card: the coloured buckets holding a ball.
    std::string JobText() const override;
    JobProgressReading Progress() const override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float elapsed = 0.0f;
};

}  // namespace game
