#pragma once
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/tween/tweener.h"

namespace Tarkel::Jobyard {

// Flies its object from a start pose to the world pose of the transform `to` (position and
// rotation), optionally becoming its child at the end. Without a start transform it makes a
// helper object "from" at its own pose, removed when the flight ends or the tween is disabled.
class TweenToTransform : public engine::Tweener {
    GB_COMPONENT(TweenToTransform, engine::Tweener)
public:
    engine::Handle<engine::Transform> to;
    bool parentWhenFinished = false;
    engine::Handle<engine::Transform> from;
    GB_FIELDS(to, parentWhenFinished, from)

    void OnUpdate(float factor, bool isFinished) override;
    void OnDisable() override;

    // Flies go from where it is to `to`; with duration ≤ 0 it lands at once.
    static TweenToTransform* Begin(engine::SceneObject* go, float duration, engine::Transform* to);

private:
    engine::Transient<engine::Handle<engine::Transform>> mTrans;
};

}  // namespace Tarkel::Jobyard
