#pragma once
#include <optional>
#include <vector>

#include "engine/core/field_visitor.h"
#include "engine/math/vector.h"

namespace game {

// The kinds of dirt job the grid runs; each has its completion test and its correctness check.
// General: every cell dug, the loads above the truck height. DigTrench: the spoil into the truck
// bed. WaterTrench: the trench over the main dug right, the spoil into the truck bed. BackFill:
// the heap moved back into the trench. MoveDirt: the heap into the sandbox. Tutorial: one load
// in the marked zone.
GB_ENUM(DirtJobKind, General, DigTrench, WaterTrench, BackFill, MoveDirt, Tutorial)

// Where a job's loads must land (a truck bed, the sandbox, the tutorial's marked zone), in
// world metres. A load counts when it lies strictly above the floor min.y, at most at max.y,
// and within the x and z sides, whose edges belong to the zone only where the flags say so.
struct DropZone {
    static constexpr float Far = 1.0e6f;
    engine::Vector3 min{-Far, -Far, -Far};
    engine::Vector3 max{Far, Far, Far};
    // A load exactly on the x or z minimum side counts.
    bool minInclusive = false;
    // A load exactly on the x or z maximum side counts.
    bool maxInclusive = false;
    GB_RECORD(min, max, minInclusive, maxInclusive)

    bool Contains(engine::Vector3 p) const;
    // No side is set: every load counts (a level that forgot its zone).
    bool IsUnbounded() const;
};

// What the grid knows when its job is checked.
struct DirtJobState {
    // World positions of the pile cubes made by drops.
    const std::vector<engine::Vector3>& pileList;
    // Loads (or cells) the job is measured against.
    int totalNumberOfCubes = 0;
    // General check: loads above this height count as loaded.
    float truckCubeMinHeight = 1.25f;
    const DropZone& dropZone;
    // Backfill: non-bedrock cells that are not dug.
    int undugCells = 0;
    // Water trench: the trench rules hold (enough of the trench dug, little beside it).
    bool trenchDugCorrectly = false;
    // Water trench: the cells the trench holds, which the loads are measured against.
    int totalCorrectDug = 0;
};

// The correctness verdict of a finished dirt job, with the job's log lines. Empty for a
// tutorial with no load in its zone yet (the next drop tries again).
std::optional<bool> CheckDirtJob(DirtJobKind kind, const DirtJobState& state);

// The loads among piles that lie in zone.
int CountLoadsIn(const std::vector<engine::Vector3>& piles, const DropZone& zone);

// A share of the job's total strictly above four fifths.
bool MostOf(int count, int total);

}  // namespace game
