// The correctness rules of the dirt jobs. Each counts the loads (or cells) that reached the
// job's target and wants more than four fifths of the job's total there; the water trench must
// also have been dug right, and the tutorial wants a single load in its zone.
#include "game/objectives/dirt_job_checks.h"

#include <string>

#include "engine/base/log.h"

namespace game {

namespace {

bool WithinSide(float value, float low, float high, bool lowInclusive, bool highInclusive) {
    const bool aboveLow = lowInclusive ? value >= low : value > low;
    const bool belowHigh = highInclusive ? value <= high : value < high;
    return aboveLow && belowHigh;
}

void LogTruckCount(int count) { engine::Log::Info("Number of cubes in truck: " + std::to_string(count)); }

int CountIn(const std::vector<engine::Vector3>& piles, const DropZone& zone) { return CountLoadsIn(piles, zone); }

}  // namespace

int CountLoadsIn(const std::vector<engine::Vector3>& piles, const DropZone& zone) {
    int count = 0;
    for (const engine::Vector3& p : piles)
        if (zone.Contains(p)) ++count;
    return count;
}

bool DropZone::Contains(engine::Vector3 p) const {
    return p.y > min.y && p.y <= max.y && WithinSide(p.x, min.x, max.x, minInclusive, maxInclusive) &&
           WithinSide(p.z, min.z, max.z, minInclusive, maxInclusive);
}

bool DropZone::IsUnbounded() const {
    return min.x <= -Far && min.y <= -Far && min.z <= -Far && max.x >= Far && max.y >= Far && max.z >= Far;
}

bool MostOf(int count, int total) { return static_cast<float>(count) / static_cast<float>(total) > 0.8f; }

std::optional<bool> CheckDirtJob(DirtJobKind kind, const DirtJobState& state) {
    const int total = state.totalNumberOfCubes;
    switch (kind) {
        case DirtJobKind::General: {
            int count = 0;
            for (const engine::Vector3& p : state.pileList)
                if (p.y > state.truckCubeMinHeight) ++count;
            return MostOf(count, total);
        }
        case DirtJobKind::DigTrench:
        case DirtJobKind::MoveDirt: {
            const int count = CountIn(state.pileList, state.dropZone);
            LogTruckCount(count);
            return MostOf(count, total);
        }
        case DirtJobKind::WaterTrench: {
            // However much reached the truck, a trench dug wrong is a wrong job.
            if (!state.trenchDugCorrectly) return false;
            const int count = CountIn(state.pileList, state.dropZone);
            LogTruckCount(count);
            return MostOf(count, state.totalCorrectDug);
        }
        case DirtJobKind::BackFill:
            engine::Log::Info("Number of cubes backfilled = " + std::to_string(state.undugCells));
            return MostOf(state.undugCells, total);
        case DirtJobKind::Tutorial:
            for (const engine::Vector3& p : state.pileList)
                if (state.dropZone.Contains(p)) return true;
            return std::nullopt;
    }
    return false;
}

}  // namespace game
