/*
 * Moves an object between two points. value and SetValue choose between world, anchored and local
 * position by the same tests, so from and to must be given in the space those tests select.
 * OnUpdate blends the two points and leaves the writing to SetValue.
 */
#include "platform/util/tween/tween_position_jy.h"

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(TweenPosition_JY);

void TweenPosition_JY::Awake() { mRect = engine::RectTransform::Of(*this); }

void TweenPosition_JY::Cache() {
    if (*mCached) return;
    mCached = true;
    mTrans = &transform();
    // Covers a position read before Awake has run.
    if (!mRect->Get()) mRect = engine::RectTransform::Of(*this);
}

engine::Vector3 TweenPosition_JY::value() {
    Cache();
    engine::RectTransform* rect = mRect->Get();
    engine::Transform* t = mTrans->Get();
    if (!t) return {};
    if (worldSpace) return rect ? rect->transform().position() : t->position();
    if (rect) {
        const engine::Vector2 p = rect->anchoredPosition();
        // An anchored position has no depth, so z is reported as 0.
        return {p.x, p.y, 0};
    }
    return t->localPosition();
}

void TweenPosition_JY::SetValue(engine::Vector3 v) {
    Cache();
    engine::RectTransform* rect = mRect->Get();
    engine::Transform* t = mTrans->Get();
    if (!t) return;
    if (ignoreEqualFields) {
        const engine::Vector3 current = value();
        // The end points are compared, not v. With from (0, 5, 0) and to (10, 5, 0), y is put back
        // to its current value, so something else can move y during the tween.
        if (from.x == to.x) v.x = current.x;
        if (from.y == to.y) v.y = current.y;
        if (!rect && from.z == to.z) v.z = current.z;
    }
    if (!rect) {
        if (worldSpace)
            t->SetPosition(v);
        else
            t->SetLocalPosition(v);
    } else if (worldSpace) {
        rect->transform().SetPosition(v);
    } else {
        rect->SetAnchoredPosition({v.x, v.y});
    }
}

// The factor is not clamped here: from 0 to 10, a factor of 1.1 gives 11.
void TweenPosition_JY::OnUpdate(float f, bool) { SetValue(from * (1.0f - f) + to * f); }

TweenPosition_JY* TweenPosition_JY::Begin(engine::SceneObject* go, float duration, engine::Vector3 pos) {
    TweenPosition_JY* comp = UITweener_JY::Begin<TweenPosition_JY>(go, duration);
    if (!comp) return nullptr;
    // This overload does not set worldSpace, so pos is taken in whichever space the component is
    // using.
    comp->from = comp->value();
    comp->to = pos;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

TweenPosition_JY* TweenPosition_JY::Begin(engine::SceneObject* go, float duration, engine::Vector3 pos,
                                          bool worldSpace) {
    TweenPosition_JY* comp = UITweener_JY::Begin<TweenPosition_JY>(go, duration);
    if (!comp) return nullptr;
    comp->worldSpace = worldSpace;
    comp->from = comp->value();
    comp->to = pos;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

}  // namespace Tarkel::Jobyard
