/*
 * Holds one set of render settings for the whole program and makes the presets for the quality
 * levels. Current returns a reference to the stored object, so a reference taken earlier shows
 * later changes, while SetCurrent copies new settings in and then corrects the copy.
 */
#include "engine/render/render_quality.h"

#include <cmath>

namespace engine {
namespace {

RenderQuality& Active() {
    static RenderQuality quality;
    return quality;
}

}  // namespace

std::string_view QualityLevelName(QualityLevel level) {
    switch (level) {
        case QualityLevel::Low:
            return "Low";
        case QualityLevel::Medium:
            return "Medium";
        case QualityLevel::High:
            return "High";
    }
    return "High";
}

float RenderQuality::ClampRenderScale(float scale) {
    if (!std::isfinite(scale)) return 1.0f;
    float best = kRenderScales[0];
    // The strict comparison keeps the earlier, larger step on a tie: 0.875 is 0.125 from both 1.0
    // and 0.75 and gives 1.0.
    for (float step : kRenderScales)
        if (std::fabs(step - scale) < std::fabs(best - scale)) best = step;
    return best;
}

RenderQuality RenderQuality::ForLevel(QualityLevel level) {
    switch (level) {
        case QualityLevel::Low:
            return {.level = level, .shadows = false, .softShadows = false, .pixelFog = false, .skyGradient = false};
        case QualityLevel::Medium:
            // Fields not named keep their defaults, so Medium still has shadows, pixel fog and the
            // sky gradient.
            return {.level = level, .softShadows = false, .shadowMapSize = 1024};
        case QualityLevel::High:
            break;
    }
    return {};
}

const RenderQuality& RenderQuality::Current() { return Active(); }

void RenderQuality::SetCurrent(const RenderQuality& quality) {
    Active() = quality;
    Active().renderScale = ClampRenderScale(quality.renderScale);
    if (Active().shadowMapSize < 64) Active().shadowMapSize = 64;
}

}  // namespace engine
