#pragma once
#include <string>

#include "engine/core/service_slot.h"

namespace game {

// One reading of a job's counter, as the level's HUD shows it: "Loads in the truck 12 / 30",
// or "Trench dug 45%".
struct JobProgressReading {
    // What is counted, for a new operator ("Loads in the truck").
    std::string label;
    int done = 0;
    // What finishes the job; 0 when the job has no count (the HUD then shows the label alone).
    int needed = 0;
    // Show done as a share of needed, in percent, instead of "done / needed".
    bool asPercent = false;
};

// How far the level's job has come, for the HUD that knows no job. The job's check or counter
// (the dirt grid, an objective list, a mini-game) binds itself through
// engine::ServiceSlot<JobProgress> on creation; a level without one shows no job card.
class JobProgress {
public:
    virtual ~JobProgress() = default;
    // The job in one line ("Dig the trench between the stakes, then load the truck").
    virtual std::string JobText() const = 0;
    virtual JobProgressReading Progress() const = 0;

    // The level's live job, or nullptr.
    static JobProgress* Current() { return engine::ServiceSlot<JobProgress>::Get(); }
};

// "12 / 30", or "45%" for a reading shown as a share; "" without a count.
std::string FormatProgressCount(const JobProgressReading& reading);
// done / needed within 0..1 (0 without a count).
float ProgressFraction(const JobProgressReading& reading);

}  // namespace game
