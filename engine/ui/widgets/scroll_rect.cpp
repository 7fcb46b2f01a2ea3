/*
 * Turns drags, wheel steps and normalized positions into changes of the content's anchored
 * position. UpdateBounds measures view and content in view-local space, and CalculateOffset reads
 * those stored bounds, so they must be refreshed before it is called. The drag handlers move the
 * content from recorded start points. LateUpdate derives a velocity from that movement, glides or
 * springs once the drag has ended, and invokes onValueChanged when the position or bounds differ
 * from the last record.
 */
#include "engine/ui/widgets/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "engine/ui/core/rect_transform_utility.h"

namespace engine {

GB_REGISTER_COMPONENT(ScrollRect);

namespace {

// Resistance for content pulled past an edge: the result grows ever more slowly and stays below
// viewSize. With a view of 200, a pull of 100 gives (1 - 1/1.275) * 200, about 43. The sign
// follows overStretching, and an empty view returns 0 to avoid dividing by zero.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward target that arrives without overshooting.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps omega finite when elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Polynomial approximation of exp(-x), which stays stable for long frames.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step passed the target; snapping to it and clearing the speed prevents
    // oscillation.
    if ((target - current > 0) == (output > target)) {
        output = target;
        speed = 0;
    }
    return output;
}

// Index 0 is x, anything else y; the reference overload lets per-axis loops write in place.
float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// Guarantees a rectangle of its own, which viewRect falls back on when no viewport is set.
void ScrollRect::Awake() {
    if (!sceneObject().GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
}

RectTransform* ScrollRect::viewRect() {
    if (RectTransform* v = viewport.Get()) return v;
    return RectTransform::Of(*this);
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    RectTransform* c = content.Get();
    if (!view) return;
    viewBounds = view->rect();
    if (!c) {
        contentBounds = Rect{};
        return;
    }
    // The content's corners are taken through world space into view space, so that both bounds can
    // be compared directly.
    const auto corners = c->GetWorldCorners();
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const auto& w : corners) {
        const Vector3 p = view->transform().InverseTransformPoint(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Content smaller than the view is treated as view-sized around its pivot, so it rests
    // against the edge its pivot points to.
    const Vector2 pivot = c->pivot();
    // For a view 300 high and content 100 high with pivot y 1, diff is 200: lo drops by 200 and hi
    // stays, so the content rests at the top.
    for (int a = 0; a < 2; ++a) {
        const float diff = Axis(viewBounds->size(), a) - (Axis(hi, a) - Axis(lo, a));
        if (diff > 0) {
            Axis(lo, a) -= diff * Axis(pivot, a);
            Axis(hi, a) += diff * (1 - Axis(pivot, a));
        }
    }
    contentBounds = Rect::MinMax(lo, hi);
}

// Returns the correction that, added to a move of delta, makes the content cover the view again;
// zero on an axis that is disabled or already covered. With a view of 0..100 and content at
// -150..80 the result is 20; with content at 10..240 it is -10. The small tolerance keeps rounding
// noise from counting as an overshoot.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == ScrollMovementType::Unrestricted) return offset;
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        const float lo = Axis(contentBounds->min(), a) + Axis(delta, a);
        const float hi = Axis(contentBounds->max(), a) + Axis(delta, a);
        const float maxOffset = Axis(viewBounds->max(), a) - hi;
        const float minOffset = Axis(viewBounds->min(), a) - lo;
        if (maxOffset > 0.001f)
            Axis(offset, a) = maxOffset;
        else if (minOffset < -0.001f)
            Axis(offset, a) = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vector2 current = c->anchoredPosition();
    // A disabled axis keeps its current coordinate, whatever the caller computed.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// The hidden length is content size minus view size. With a view of 0..100 and content of
// -150..150 the result is 150 / 200 = 0.75. It is not clamped, so overstretched content reports
// values below 0 or above 1.
float ScrollRect::NormalizedPosition(int axis) {
    UpdateBounds();
    const float contentSize = Axis(contentBounds->size(), axis);
    const float viewSize = Axis(viewBounds->size(), axis);
    const float viewMin = Axis(viewBounds->min(), axis);
    const float contentMin = Axis(contentBounds->min(), axis);
    // With nothing hidden the division has no meaning, so the result is just one end or the other.
    if (contentSize - viewSize <= 0.0001f) return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

Vector2 ScrollRect::normalizedPosition() { return {NormalizedPosition(0), NormalizedPosition(1)}; }
float ScrollRect::horizontalNormalizedPosition() { return NormalizedPosition(0); }
float ScrollRect::verticalNormalizedPosition() { return NormalizedPosition(1); }

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// Inverse of NormalizedPosition: for a view of 0..100 and content of -150..150, value 0.25 wants
// the content's minimum at -50, so the anchored position moves by +100. It writes the position
// directly, so it also works on an axis disabled for dragging.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float hidden = Axis(contentBounds->size(), axis) - Axis(viewBounds->size(), axis);
    const float contentMinWanted = Axis(viewBounds->min(), axis) - value * hidden;
    Vector2 anchored = c->anchoredPosition();
    const float wanted = Axis(anchored, axis) + contentMinWanted - Axis(contentBounds->min(), axis);
    if (std::fabs(Axis(anchored, axis) - wanted) > 0.01f) {
        Axis(anchored, axis) = wanted;
        c->SetAnchoredPosition(anchored);
        // Without this, leftover inertia would carry the content away from the position just set.
        Axis(*currentVelocity, axis) = 0;
        UpdateBounds();
    }
}

// Stops a running glide before the drag begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { currentVelocity = Vector2{}; }

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* view = viewRect();
    RectTransform* c = content.Get();
    if (!view || !c) return;
    Vector2 local;
    // If the pointer can't be mapped, dragging stays false and OnDrag ignores the events that
    // follow.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, local)) return;
    UpdateBounds();
    pointerStartLocal = local;
    contentStartPosition = c->anchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* view = viewRect();
    RectTransform* c = content.Get();
    if (!*dragging || !view || !c) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, local)) return;
    UpdateBounds();
    // Computed from the drag's start rather than the previous event, so the rubber-band resistance
    // does not accumulate and the content returns with the pointer.
    Vector2 position = *contentStartPosition + (local - *pointerStartLocal);
    const Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    // The full offset puts the content back at the edge; for Elastic, the lines below then give
    // back the damped part of the overshoot.
    position += offset;
    if (movementType == ScrollMovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds->width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds->height);
    }
    SetContentAnchoredPosition(position);
}

// Keeps currentVelocity, which LateUpdate uses for the glide.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging = false; }

void ScrollRect::OnScroll(PointerEventData& eventData) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    // The wheel's up is the content's down.
    delta.y = -delta.y;
    // With one axis enabled, the stronger wheel direction drives it, so a sideways wheel still
    // scrolls a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = c->anchoredPosition() + delta * scrollSensitivity;
    // Only Clamped is corrected here; an elastic overshoot is pulled back by LateUpdate.
    if (movementType == ScrollMovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
}

// Drops the drag and glide so that neither resumes when the component is enabled again.
void ScrollRect::OnDisable() {
    dragging = false;
    currentVelocity = Vector2{};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime;
    const Vector2 offset = CalculateOffset({});
    // A zero time step would divide by zero in the velocity measurement below.
    if (dt > 0) {
        if (!*dragging && (offset != Vector2{} || *currentVelocity != Vector2{})) {
            Vector2 position = c->anchoredPosition();
            Vector2& v = *currentVelocity;
            for (int a = 0; a < 2; ++a) {
                // Outside the edges the spring replaces inertia on that axis, starting from the
                // current speed so that the motion stays continuous.
                if (movementType == ScrollMovementType::Elastic && Axis(offset, a) != 0) {
                    float speed = Axis(v, a);
                    Axis(position, a) =
                        SmoothDamp(Axis(position, a), Axis(position, a) + Axis(offset, a), speed, elasticity, dt);
                    if (std::fabs(speed) < 1) speed = 0;
                    Axis(v, a) = speed;
                } else if (inertia) {
                    // Raising the rate to dt makes the decay independent of frame rate: at 0.135,
                    // a velocity of 1000 is 135 after one second. Speeds below 1 are cut to 0 so
                    // the glide ends.
                    Axis(v, a) *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                    if (std::fabs(Axis(v, a)) < 1) Axis(v, a) = 0;
                    Axis(position, a) += Axis(v, a) * dt;
                } else {
                    Axis(v, a) = 0;
                }
            }
            if (movementType == ScrollMovementType::Clamped)
                position += CalculateOffset(position - c->anchoredPosition());
            SetContentAnchoredPosition(position);
        }
        if (*dragging && inertia) {
            const Vector2 newVelocity = (c->anchoredPosition() - *prevPosition) / dt;
            // Smooths the measured velocity over several frames: a 0.02 s frame contributes 20
            // percent, and one of 0.1 s or more replaces the old value.
            const float blend = std::clamp(dt * 10, 0.0f, 1.0f);
            currentVelocity = *currentVelocity + (newVelocity - *currentVelocity) * blend;
        }
    }
    if (!*hasPrev || *viewBounds != *prevViewBounds || *contentBounds != *prevContentBounds ||
        c->anchoredPosition() != *prevPosition) {
        // The first pass only records a baseline. The record is updated before listeners run, so a
        // move made by a listener is detected on the next LateUpdate.
        const bool notify = *hasPrev;
        UpdatePrevData();
        if (notify) onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::UpdatePrevData() {
    if (RectTransform* c = content.Get()) prevPosition = c->anchoredPosition();
    prevViewBounds = *viewBounds;
    prevContentBounds = *contentBounds;
    hasPrev = true;
}

}  // namespace engine
