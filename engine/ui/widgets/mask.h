#pragma once
#include "engine/core/component.h"
#include "engine/ui/core/ui_component_cache.h"

namespace engine {

// Clips everything below it to its rectangle, for drawing and for pointer events (a scroll
// view's viewport). Its own graphic is drawn only with showMaskGraphic.
class Mask : public Component {
    GB_COMPONENT(Mask, Component)
public:
    bool showMaskGraphic = true;
    GB_FIELDS(showMaskGraphic)

private:
    UiComponentCache::Mark uiMark;
};

}  // namespace engine
