/*
 * Serves as the level's job card by adding the dirt and rock counts into one reading. It asks both
 * status checkers afresh on each call and keeps no counts of its own.
 */
#include "game/objectives/sort_job_progress.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/service_slot.h"
#include "game/localization/shown_text.h"
#include "game/objectives/dirt_status_checker.h"
#include "game/objectives/rock_status_checker.h"

namespace game {

GB_REGISTER_COMPONENT(SortJobProgress);

// After every creation step, so the sorting count is the card the level shows rather than the
// dirt grid's own.
void SortJobProgress::Start() { engine::ServiceSlot<JobProgress>::Bind(this); }

void SortJobProgress::OnDestroy() { engine::ServiceSlot<JobProgress>::Unbind(this); }

std::string SortJobProgress::JobText() const {
    return ShownText("Rocks into the blue truck, dirt into the red truck.");
}

JobProgressReading SortJobProgress::Progress() const {
    int done = 0, needed = 0;
    if (const DirtStatusChecker* dirt = DirtStatusChecker::instance()) {
        // Capped so that surplus dirt cannot stand in for missing rocks: 12 cubes for a total of
        // 10 and 3 rocks of 5 read 13 / 15, not 15 / 15.
        done += std::min(dirt->dirtCubesInDirtTruck, dirt->totalNumberOfDirtCubes);
        needed += dirt->totalNumberOfDirtCubes;
    }
    if (const RockStatusChecker* rocks = RockStatusChecker::instance()) {
        done += std::min(rocks->rocksInRockTruck, rocks->totalNumberOfRocks);
        needed += rocks->totalNumberOfRocks;
    }
    // With neither checker in the scene, needed stays 0, which the card treats as having no count.
    return {ShownText("Loads sorted"), done, needed, false};
}

}  // namespace game
