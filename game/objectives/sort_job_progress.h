#pragma once
#include <string>

#include "engine/core/component.h"
#include "game/objectives/job_progress.h"

namespace game {

// The job card of a truck-sorting job: the loads in their right truck (the dirt truck's cubes up
// to the dirt total, the rock truck's rocks up to the rock total) against both totals. It takes
// the level's job card from the dirt grid when the level starts.
class SortJobProgress : public engine::Component, public JobProgress {
    GB_COMPONENT(SortJobProgress, engine::Component)
public:
    std::string JobText() const override;
    JobProgressReading Progress() const override;

    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
