#pragma once
#include "engine/core/component.h"
#include "engine/ui/core/rect.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/ui_event.h"

namespace engine {

GB_ENUM(ScrollMovementType, Unrestricted, Elastic, Clamped)

// A scroll view: its content rectangle moves inside the viewport when dragged or scrolled
// with the wheel, glides on with inertia after release and, when elastic, springs back inside
// the edges. The content is a child of the viewport (without scale or rotation of its own
// parent). Runs on real time, so it works while the game is paused.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    GB_COMPONENT(ScrollRect, Component)
public:
    Handle<RectTransform> content;
    // The visible area; its own rectangle when not set.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovementType movementType = ScrollMovementType::Elastic;
    // Seconds the elastic spring takes to pull the content back.
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the velocity kept after one second.
    float decelerationRate = 0.135f;
    // Canvas units per wheel step.
    float scrollSensitivity = 20.0f;
    // Called with the normalized position whenever the content moves.
    UIEvent<Vector2> onValueChanged;
    GB_FIELDS(content, viewport, horizontal, vertical, movementType, elasticity, inertia, decelerationRate,
              scrollSensitivity, onValueChanged)

    // Canvas units per second of content movement.
    Vector2 velocity() const { return *currentVelocity; }
    void SetVelocity(Vector2 v) { currentVelocity = v; }
    void StopMovement() { currentVelocity = Vector2{}; }
    bool isDragging() const { return *dragging; }

    // 0..1 per axis: (0, 0) shows the lower-left end of the content, (1, 1) the upper-right.
    Vector2 normalizedPosition();
    float horizontalNormalizedPosition();
    float verticalNormalizedPosition();
    void SetNormalizedPosition(Vector2 v);
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* viewRect();
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);
    float NormalizedPosition(int axis);
    void UpdatePrevData();

    Transient<Vector2> currentVelocity;
    Transient<bool> dragging{false};
    Transient<Vector2> pointerStartLocal;
    Transient<Vector2> contentStartPosition;
    Transient<Rect> viewBounds;
    Transient<Rect> contentBounds;
    Transient<Rect> prevViewBounds;
    Transient<Rect> prevContentBounds;
    Transient<Vector2> prevPosition;
    Transient<bool> hasPrev{false};
};

}  // namespace engine
