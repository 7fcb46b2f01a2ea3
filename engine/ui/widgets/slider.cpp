/*
 * Maps a pointer position to a value and the value to the anchors of a fill and a handle. Presses
 * and drags go through UpdateDrag to SetNormalizedValue and on to Set, which stores the clamped
 * value, updates the visuals and then notifies. The selectable base supplies the interactable
 * check and the tint, so the overrides call it first.
 */
#include "engine/ui/widgets/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "engine/ui/core/rect_transform_utility.h"

namespace engine {

GB_REGISTER_COMPONENT(Slider);

void Slider::VisitFields(FieldVisitor& v) {
    Super::VisitFields(v);
    VisitField(v, "fillRect", fillRect);
    VisitField(v, "handleRect", handleRect);
    VisitField(v, "direction", direction);
    VisitField(v, "minValue", minValue);
    VisitField(v, "maxValue", maxValue);
    VisitField(v, "wholeNumbers", wholeNumbers);
    // The private current is visited as it is, possibly out of range; value() clamps it on each
    // read.
    VisitField(v, "value", current);
    VisitField(v, "onValueChanged", onValueChanged);
}

// Accepts the limits in either order. NaN and both infinities become the lower limit, and rounding
// comes last: 3.6 in 0..10 gives 4 with wholeNumbers.
float Slider::ClampValue(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    float out = std::clamp(v, lo, hi);
    if (wholeNumbers) out = std::round(out);
    return out;
}

float Slider::value() const { return ClampValue(current); }

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    const float old = value();
    current = ClampValue(v);
    UpdateVisuals();
    // Compares clamped values, so setting 12 on a 0..10 slider already at 10 does not notify.
    if (notify && current != old) onValueChanged.Invoke(current);
}

// Also works for a reversed range: minValue 10, maxValue 0 and value 7 give -3 / -10 = 0.3. Equal
// limits return 0 rather than divide by zero.
float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(minValue + (maxValue - minValue) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    // Replaces only the component along the slider's axis, leaving the cross-axis anchors as laid
    // out.
    auto with = [a](Vector2 v, float x) {
        (a == 0 ? v.x : v.y) = x;
        return v;
    };
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // A reversed slider fills from the far end: at n = 0.25 the fill spans 0.75..1 and the
        // handle sits at 0.75.
        if (reverse()) {
            lo = with(lo, 1 - n);
            hi = with(hi, 1);
        } else {
            lo = with(lo, 0);
            hi = with(hi, n);
        }
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = reverse() ? 1 - n : n;
        handle->SetAnchors(with(handle->anchorMin(), at), with(handle->anchorMax(), at));
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    // Repeated each frame so that direct changes to the limits or direction show without a setter
    // call.
    UpdateVisuals();
}

// Turns off the drag threshold so that small movements can already adjust the value.
void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable()) return;
    dragOffset = Vector2{};
    RectTransform* handle = handleRect.Get();
    Vector2 local;
    // A press on the handle leaves the value alone and stores the grab point, which UpdateDrag
    // subtracts; a press elsewhere jumps to the pointer.
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position, local)) {
        // Grabbing the handle keeps it under the finger where it was taken.
        dragOffset = local;
    } else {
        UpdateDrag(eventData);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    UpdateDrag(eventData);
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The area is the handle's parent, else the fill's parent, else the slider's own rectangle.
    RectTransform* area = nullptr;
    if (RectTransform* handle = handleRect.Get(); handle && handle->transform().parent())
        area = RectTransform::Of(&handle->transform().parent()->sceneObject());
    if (!area)
        if (RectTransform* fill = fillRect.Get(); fill && fill->transform().parent())
            area = RectTransform::Of(&fill->transform().parent()->sceneObject());
    if (!area) area = RectTransform::Of(*this);
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, local)) return;
    const Rect r = area->rect();
    const int a = axis();
    const float size = a == 0 ? r.width : r.height;
    if (size <= 0) return;
    // With r.x = -100, width 200, local.x = 20 and a grab offset of 5, along is 115 / 200 = 0.575,
    // or 0.425 once reversed.
    const float along = (a == 0 ? local.x - r.x - dragOffset->x : local.y - r.y - dragOffset->y) / size;
    const float n = std::clamp(along, 0.0f, 1.0f);
    SetNormalizedValue(reverse() ? 1 - n : n);
}

}  // namespace engine
