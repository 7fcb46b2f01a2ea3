#pragma once
#include "engine/core/component.h"
#include "engine/ui/core/ui_component_cache.h"

namespace engine {

GB_ENUM(AspectMode, None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent)

// Keeps its rectangle at aspectRatio (width ÷ height): one side follows the other, or the
// rectangle fits inside (or covers) its parent, centred. Applied by the canvas layout each
// frame and at once when the mode changes.
class AspectRatioFitter : public Component {
    GB_COMPONENT(AspectRatioFitter, Component)
public:
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;
    GB_FIELDS(aspectMode, aspectRatio)

    void SetAspectMode(AspectMode mode);
    void SetAspectRatio(float ratio);
    // Resizes the rectangle now.
    void Apply();
    void OnEnable() override { Apply(); }

private:
    UiComponentCache::Mark uiMark;
};

}  // namespace engine
