/*
 * Lowers the graphics level when measured frames run long. Restart and SceneLoaded open a watch,
 * and FeedFrame then sums frame durations into a window. A full window gives a median that either
 * keeps the level or lowers it by one, and a step down goes through SceneLoaded again so the new
 * level is measured from zero. The level is only recorded here, so the caller has to apply what
 * FeedFrame returns.
 */
#include "game/shell/auto_graphics_quality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/log.h"

namespace game {
namespace {

std::string Milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000.0);
    return text;
}

}  // namespace

void AutoGraphicsQuality::Restart() {
    current = engine::QualityLevel::High;
    SceneLoaded();
}

void AutoGraphicsQuality::SceneLoaded() {
    // Low has nowhere further down to go.
    watch = current != engine::QualityLevel::Low;
    settle = kSettleFrames;
    windowSum = 0.0;
    watched = 0.0;
    longestMedian = 0.0;
    frames.clear();
}

std::optional<engine::QualityLevel> AutoGraphicsQuality::FeedFrame(double seconds) {
    // A bad duration is dropped before the settle countdown, so it uses up no settle frame.
    if (!watch || !std::isfinite(seconds) || seconds < 0.0) return std::nullopt;
    if (settle > 0) {
        --settle;
        return std::nullopt;
    }
    frames.push_back(seconds);
    windowSum += seconds;
    if (windowSum < kWindowSeconds) return std::nullopt;

    // Only the middle value has to be in place: of 60 frames that is index 30, the 31st smallest.
    // A single long hitch hardly moves it.
    const auto middle = frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2);
    std::nth_element(frames.begin(), middle, frames.end());
    const double median = *middle;
    const size_t count = frames.size();
    frames.clear();
    watched += windowSum;
    windowSum = 0.0;
    if (median <= kLongFrame) {
        longestMedian = std::max(longestMedian, median);
        // Four full windows of at least 2 s each reach the 8 s.
        if (watched >= kWatchSeconds) {
            engine::Log::Info("Graphics quality Auto keeps " + std::string(engine::QualityLevelName(current)) +
                              ": the longest median frame of " + std::to_string(static_cast<int>(watched + 0.5)) +
                              " s took " + Milliseconds(longestMedian));
            watch = false;
        }
        return std::nullopt;
    }
    current = current == engine::QualityLevel::High ? engine::QualityLevel::Medium : engine::QualityLevel::Low;
    engine::Log::Info("Graphics quality Auto steps down to " + std::string(engine::QualityLevelName(current)) +
                      ": the median frame over " + std::to_string(count) + " frames took " + Milliseconds(median));
    // The cheaper picture is measured afresh once it has settled.
    const engine::QualityLevel chosen = current;
    SceneLoaded();
    return chosen;
}

}  // namespace game
