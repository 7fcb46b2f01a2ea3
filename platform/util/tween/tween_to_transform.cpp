/*
 * Moves an object toward a target that may itself be moving: both end poses are read afresh on
 * each update and blended by the factor.
 */
#include "platform/util/tween/tween_to_transform.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(TweenToTransform);

void TweenToTransform::OnUpdate(float f, bool isFinished) {
    engine::Transform* target = to.Get();
    // Without a target the object stays put and no start helper is made.
    if (!target) return;
    if (!mTrans->Get()) mTrans = &transform();
    engine::Transform& self = **mTrans;
    // Must come before self is moved below, because the helper records the pose the flight starts
    // from.
    if (!from) {
        engine::SceneObject* start = engine::SceneObject::Create("from");
        start->transform().SetPositionAndRotation(self.position(), self.rotation());
        start->transform().SetLocalScale(self.localScale());
        from = &start->transform();
    }
    engine::Transform& a = *from;
    // Unclamped, so easing that overshoots carries on past the target: from x 0 to x 10, a factor
    // of 1.1 gives x 11.
    self.SetPosition(engine::Vector3::LerpUnclamped(a.position(), target->position(), f));
    self.SetRotation(engine::Quaternion::Slerp(a.rotation(), target->rotation(), f));
    if (isFinished) {
        engine::Destroy(a.sceneObject());
        if (parentWhenFinished) self.SetParent(target);
    }
}

void TweenToTransform::OnDisable() {
    Tweener::OnDisable();
    if (engine::Transform* start = from.Get()) engine::Destroy(start->sceneObject());
}

TweenToTransform* TweenToTransform::Begin(engine::SceneObject* go, float duration, engine::Transform* target) {
    TweenToTransform* comp = engine::Tweener::Begin<TweenToTransform>(go, duration);
    if (!comp) return nullptr;
    // Drops the start of an earlier run, so the next update captures the object's present pose.
    comp->from.Reset();
    comp->to = target;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

}  // namespace Tarkel::Jobyard
