/*
 * Turns a screen size into pixels per canvas unit, either as a fixed factor or from the ratios of
 * screen to reference resolution.
 */
#include "engine/ui/core/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(CanvasScaler);

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    const float sx = screenWidth / referenceResolution.x;
    const float sy = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // Blending logarithms gives a weighted geometric mean: 1920x1440 against 1280x720 has
            // ratios 1.5 and 2, so a match of 0.5 yields about 1.73, where Expand gives 1.5 and
            // Shrink 2.
            const float logWeighted = std::log2(sx) * (1 - match) + std::log2(sy) * match;
            return std::exp2(logWeighted);
        }
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
    }
    return 1.0f;
}

}  // namespace engine
