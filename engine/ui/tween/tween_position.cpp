/*
 * Moves an object in one of three coordinate spaces. value() and SetValue choose the space by the
 * same tests, worldSpace first and then the presence of a RectTransform, so captured ends and
 * applied positions agree.
 */
#include "engine/ui/tween/tween_position.h"

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"

namespace engine {

GB_REGISTER_COMPONENT(TweenPosition);

RectTransform* TweenPosition::rect() {
    if (!*cached) {
        cached = true;
        rectTransform = RectTransform::Of(*this);
    }
    return rectTransform->Get();
}

Vector3 TweenPosition::value() {
    RectTransform* rt = rect();
    if (worldSpace) return transform().position();
    if (rt) {
        const Vector2 p = rt->anchoredPosition();
        // Anchored positions have no depth; SetValue likewise drops z on this path.
        return {p.x, p.y, 0};
    }
    return transform().localPosition();
}

void TweenPosition::SetValue(Vector3 p) {
    RectTransform* rt = rect();
    if (worldSpace)
        transform().SetPosition(p);
    else if (rt)
        rt->SetAnchoredPosition({p.x, p.y});
    else
        transform().SetLocalPosition(p);
}

// The factor is not clamped, so a curve may overshoot: from 0 to 10 at 1.1 gives 11.
void TweenPosition::OnUpdate(float f, bool) { SetValue(from * (1.0f - f) + to * f); }

TweenPosition* TweenPosition::Begin(SceneObject* go, float duration, Vector3 position, bool worldSpace) {
    TweenPosition* comp = Tweener::Begin<TweenPosition>(go, duration);
    if (!comp) return nullptr;
    // Set before value(), which uses it to choose the space that from is read in.
    comp->worldSpace = worldSpace;
    comp->from = comp->value();
    comp->to = position;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

}  // namespace engine
