/*
 * Works out averages and the spill percentage from an attempt's stored figures at each call, so
 * nothing derived can go stale.
 */
#include "game/report/attempt_metrics.h"

namespace game {
namespace {

// Sums in double and weighs each cycle equally: fills of 80, 90 and 100 give 90.
template <class F>
float MeanOf(const std::vector<CycleMetrics>& cycles, F value) {
    if (cycles.empty()) return 0.0f;
    double sum = 0.0;
    for (const CycleMetrics& c : cycles) sum += value(c);
    return static_cast<float>(sum / static_cast<double>(cycles.size()));
}

}  // namespace

float AttemptMetrics::MeanCycleSeconds() const {
    return MeanOf(cycles, [](const CycleMetrics& c) { return c.TotalSeconds(); });
}

float AttemptMetrics::MeanFillPercent() const {
    return MeanOf(cycles, [](const CycleMetrics& c) { return c.fillAtLiftOffPercent; });
}

float AttemptMetrics::MeanSwingDegrees() const {
    return MeanOf(cycles, [](const CycleMetrics& c) { return c.swingDegrees; });
}

// Uses the attempt's own totals, not the cycles': 6 of 40 units spilled gives 15.
float AttemptMetrics::SpillPercent() const {
    if (unitsDropped <= 0) return 0.0f;
    return 100.0f * static_cast<float>(unitsSpilled) / static_cast<float>(unitsDropped);
}

}  // namespace game
