#pragma once
#include <optional>
#include <vector>

#include "engine/render/render_quality.h"

namespace game {

// The Auto graphics option's choice: it starts at High and watches the first seconds of each
// scene. The frames just after a load (uploads, first shader compiles) are left out; then,
// when the median frame over kWindowSeconds runs longer than kLongFrame, it steps down one
// level and watches again, at most to Low. It never steps back up, so it cannot flap between
// two levels; once a window's median is short it stops watching until the next scene.
class AutoGraphicsQuality {
public:
    // Frames after a scene load or a step down that are not measured.
    static constexpr int kSettleFrames = 30;
    // Seconds of frames one median is taken over.
    static constexpr double kWindowSeconds = 2.0;
    // A median frame above this many seconds is too long.
    static constexpr double kLongFrame = 1.0 / 30.0;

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
    std::vector<double> frames;
};

}  // namespace game
