#pragma once
#include <optional>
#include <vector>

#include "engine/render/render_quality.h"

namespace game {

// The Auto graphics option's choice: it starts at High and watches the first kWatchSeconds of
// each scene in windows of kWindowSeconds. The frames just after a load (uploads, first shader
// compiles) are left out; when the median frame of a window runs longer than kLongFrame, it
// steps down one level and watches the new level afresh, at most to Low. It never steps back
// up, so it cannot flap between two levels; once a level has held for kWatchSeconds it stops
// watching until the next scene (at Low there is nothing to watch for).
class AutoGraphicsQuality {
public:
    // Frames after a scene load or a step down that are not measured.
    static constexpr int kSettleFrames = 30;
    // Seconds of frames one median is taken over.
    static constexpr double kWindowSeconds = 2.0;
    // A median frame above this many seconds is too long.
    static constexpr double kLongFrame = 1.0 / 30.0;
    // Seconds of measured frames a level has to hold for.
    static constexpr double kWatchSeconds = 8.0;

    // Starts again at High, watching.
    void Restart();
    // Watches the new scene's first seconds.
    void SceneLoaded();
    // One frame's real duration, seconds. Returns the level to switch to when it steps down.
    std::optional<engine::QualityLevel> FeedFrame(double seconds);

    engine::QualityLevel level() const { return current; }
    bool watching() const { return watch; }

private:
    engine::QualityLevel current = engine::QualityLevel::High;
    bool watch = true;
    int settle = kSettleFrames;
    double windowSum = 0.0;
    double watched = 0.0;
    double longestMedian = 0.0;
    std::vector<double> frames;
};

}  // namespace game
