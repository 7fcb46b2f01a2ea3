/*
 * Turns a job's counter reading into display text and a 0 to 1 fraction.
 */
#include "game/objectives/job_progress.h"

#include <algorithm>

namespace game {

std::string FormatProgressCount(const JobProgressReading& reading) {
    if (reading.needed <= 0) return {};
    if (reading.asPercent) {
        // Multiplying before the integer division keeps the share: 9 of 20 gives 900 / 20 = 45.
        // The remainder is dropped, so 2 of 3 shows 66%.
        const int percent = std::clamp(reading.done * 100 / reading.needed, 0, 100);
        return std::to_string(percent) + "%";
    }
    return std::to_string(reading.done) + " / " + std::to_string(reading.needed);
}

float ProgressFraction(const JobProgressReading& reading) {
    if (reading.needed <= 0) return 0.0f;
    return std::clamp(static_cast<float>(reading.done) / static_cast<float>(reading.needed), 0.0f, 1.0f);
}

}  // namespace game
