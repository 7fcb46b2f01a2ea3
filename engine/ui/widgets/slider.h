#pragma once
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/widgets/selectable.h"

namespace engine {

GB_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

// A value between minValue and maxValue shown by a fill rectangle and a handle; pressing or
// dragging anywhere on it sets the value under the pointer.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    GB_COMPONENT(Slider, Selectable)
public:
    // Stretched from the start edge to the value (its anchors are set).
    Handle<RectTransform> fillRect;
    // Placed at the value (its anchors are set); its parent is the area the pointer maps over.
    Handle<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    // Called with the new value.
    UIEvent<float> onValueChanged;
    void VisitFields(FieldVisitor& v) override;

    // Clamped to the range, rounded with wholeNumbers.
    float value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;
    void Update() override;

    // Puts the fill and the handle where the value says.
    void UpdateVisuals();

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& eventData);
    bool reverse() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    int axis() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    }

    float current = 0.0f;
    Transient<Vector2> dragOffset;
};

}  // namespace engine
