/*
 * Queues the job's rocks, sets them rolling one at a time in random order and has the job rated
 * when the last one has ended. Start hides the queued rocks and schedules the first RollRock. Each
 * roll moves a rock from the queue to the in-play count, and RockEnded takes it off that count.
 * Rating waits until both are empty, so each rolled rock has to be reported exactly once.
 */
#include "game/minigames/city/rocks_controller.h"

#include <utility>

#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/service_slot.h"
#include "game/localization/shown_text.h"
#include "game/minigames/city/dozer_animator_controller.h"
#include "game/minigames/city/roccer_controller.h"
#include "game/objectives/job_result.h"

namespace game {

GB_REGISTER_COMPONENT(RocksController);

void RocksController::Awake() { engine::ServiceSlot<JobProgress>::Bind(this); }

void RocksController::OnDestroy() { engine::ServiceSlot<JobProgress>::Unbind(this); }

std::string RocksController::JobText() const {
    return ShownText("Hit every rolling rock before it reaches the truck.");
}

JobProgressReading RocksController::Progress() const {
    // With no rocks counted, as before Start, the total falls back to HitsNeeded + 1 = 4, the
    // fewest hits that pass CheckScore.
    return {ShownText("Rocks hit"), rocksDestroyed, rocksInLevel > 0 ? rocksInLevel : HitsNeeded + 1, false};
}

void RocksController::Start() {
    for (const auto& handle : roccerControllers)
        if (RoccerController* rock = handle.Get()) {
            ++rocksInLevel;
            if (engine::SceneObject* assembly = rock->Assembly()) assembly->SetActive(false);
        }
    CallAfter(FirstRoll, [this] { RollRock(); });
}

void RocksController::RollRock() {
    // Rocks gone with their objects are no longer in the queue.
    std::erase_if(roccerControllers, [](const engine::Handle<RoccerController>& h) { return !h.Get(); });
    if (roccerControllers.empty()) return;
    if (DozerAnimatorController* dozer = dozerAnimator.Get()) dozer->Push();
    // The pick is used as an index unchecked, so the upper bound must be exclusive: with 3 rocks
    // only 0, 1 or 2 will do.
    const int index = engine::Random::Range(0, static_cast<int>(roccerControllers.size()));
    RoccerController* rock = roccerControllers[static_cast<size_t>(index)].Get();
    // The rock is read out first, because after the erase this index names its successor or the
    // end.
    roccerControllers.erase(roccerControllers.begin() + index);
    if (engine::SceneObject* assembly = rock->Assembly()) assembly->SetActive(true);
    // Counted before Roll, so an end reported from within Roll would already find the rock in
    // play.
    ++rocksInPlay;
    rock->Roll();
}

void RocksController::CheckScore() { job::Rate(rocksDestroyed > HitsNeeded); }

void RocksController::RockEnded() {
    if (rocksInPlay > 0) --rocksInPlay;
    // A rock still rolling gets its chance before the job is rated.
    if (RocksLeft() == 0 && rocksInPlay == 0) CheckScore();
}

int RocksController::SubscribeRockDestroyed(std::function<void()> listener) {
    // Ids are stored with their listeners, so removing one entry leaves the other ids valid.
    listeners.emplace_back(nextListener, std::move(listener));
    return nextListener++;
}

void RocksController::UnsubscribeRockDestroyed(int id) {
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void RocksController::RaiseRockDestroyed() {
    // A listener may unsubscribe while it is told.
    const auto copy = listeners;
    for (const auto& entry : copy) entry.second();
}

}  // namespace game
