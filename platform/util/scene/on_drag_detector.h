#pragma once
#include "engine/core/component.h"
#include "engine/ui/events/event_handlers.h"

namespace Tarkel::Jobyard {

// Reports whether a drag on its UI element (the free screen area behind the controls) is
// under way; the orbit camera reads dragging.
class OnDragDetector : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
    GB_COMPONENT(OnDragDetector, engine::Component)
public:
    bool dragging = false;
    GB_FIELDS(dragging)

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    // A drag cut short by disabling the panel does not stay "under way".
    void OnDisable() override { dragging = false; }
};

}  // namespace Tarkel::Jobyard
