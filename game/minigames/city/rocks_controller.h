#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/minigames/city/dozer_animator_controller.h"
#include "game/minigames/city/roccer_controller.h"
#include "game/objectives/job_progress.h"

namespace game {

// The rock-rolling job: the dozer pushes the rocks one at a time toward the truck, and the
// player hits each rolling rock with the machine before it gets there. The job is rated once
// the last rock has been hit or has reached the truck; more than three hits earn the
// correctness star.
class RocksController : public engine::Component, public JobProgress {
    GB_COMPONENT(RocksController, engine::Component)
public:
    // The rocks not rolled yet; an entry leaves the list as its rock starts rolling.
    std::vector<engine::Handle<RoccerController>> roccerControllers;
    engine::Handle<DozerAnimatorController> dozerAnimator;
    // Rocks the player hit.
    int rocksDestroyed = 0;
    GB_FIELDS(roccerControllers, dozerAnimator, rocksDestroyed)
    GB_METHODS(RollRock, CheckScore)

    // Seconds of scaled game time from the start to the first push.
    static constexpr float FirstRoll = 2.0f;
    // More hits than this earn the correctness star.
    static constexpr int HitsNeeded = 3;

    int RocksLeft() const { return static_cast<int>(roccerControllers.size()); }
    // Rocks rolled that have neither been hit nor reached the truck yet.
    int RocksInPlay() const { return rocksInPlay; }

    // Pushes the next rock, picked at random; nothing once every rock has rolled.
    void RollRock();
    // Rates the job: correct with more than HitsNeeded hits.
    void CheckScore();
    // A rolled rock was hit or reached the truck: the job is rated once no rock is left to
    // roll and none is still on its way.
    void RockEnded();

    // Listeners of a hit (the clapping workers); the id unsubscribes.
    int SubscribeRockDestroyed(std::function<void()> listener);
    void UnsubscribeRockDestroyed(int id);
    void RaiseRockDestroyed();

    // The level's job card: the rocks hit against the rocks the level rolls (more than
    // HitsNeeded of them do the job right).
    std::string JobText() const override;
    JobProgressReading Progress() const override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int rocksInPlay = 0;
    // The rocks queued at the start.
    int rocksInLevel = 0;
    int nextListener = 1;
    std::vector<std::pair<int, std::function<void()>>> listeners;
};

}  // namespace game
