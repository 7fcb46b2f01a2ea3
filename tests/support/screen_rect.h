#pragma once

namespace testing_support {

// A box on the screen in pixels, for layout checks: what overlaps, what stays inside what.
struct ScreenRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float Area() const { return (xMax - xMin) * (yMax - yMin); }
    bool Overlaps(const ScreenRect& o) const {
        return xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax;
    }
    // Inside o, give or take half a pixel.
    bool Inside(const ScreenRect& o) const {
        return xMin >= o.xMin - 0.5f && yMin >= o.yMin - 0.5f && xMax <= o.xMax + 0.5f && yMax <= o.yMax + 0.5f;
    }
};

}  // namespace testing_support
