/*
 * Turns the begin and end events of a drag into a flag that stays true between them.
 */
#include "platform/util/scene/on_drag_detector.h"

#include "engine/core/component_registry.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(OnDragDetector);

void OnDragDetector::OnBeginDrag(engine::PointerEventData&) { dragging = true; }
// Movement during the drag leaves the flag alone.
void OnDragDetector::OnDrag(engine::PointerEventData&) {}
void OnDragDetector::OnEndDrag(engine::PointerEventData&) { dragging = false; }

}  // namespace Tarkel::Jobyard
