#pragma once
#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/ui/core/ui_component_cache.h"

namespace engine {

GB_ENUM(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize)
GB_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)

// Sets its canvas's scale factor from the screen size, so a layout made for the reference
// resolution fits other screens.
class CanvasScaler : public Component {
    GB_COMPONENT(CanvasScaler, Component)
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    // ConstantPixelSize: pixels per canvas unit.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the resolution the layout was made for, in pixels.
    Vector2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, in between a logarithmic blend.
    float matchWidthOrHeight = 0.0f;
    GB_FIELDS(uiScaleMode, scaleFactor, referenceResolution, screenMatchMode, matchWidthOrHeight)

    // The scale factor for a screen of this many pixels.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

private:
    UiComponentCache::Mark uiMark;
};

}  // namespace engine
