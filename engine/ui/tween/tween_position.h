#pragma once
#include "engine/math/vector.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/tween/tweener.h"

namespace engine {

// Moves its object: a UI element's anchored position (x, y), or a plain object's local
// position; with worldSpace, the world position of either.
class TweenPosition : public Tweener {
    GB_COMPONENT(TweenPosition, Tweener)
public:
    Vector3 from;
    Vector3 to;
    bool worldSpace = false;
    GB_FIELDS(from, to, worldSpace)

    Vector3 value();
    void SetValue(Vector3 position);
    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    static TweenPosition* Begin(SceneObject* go, float duration, Vector3 position, bool worldSpace = false);

private:
    RectTransform* rect();
    Transient<bool> cached{false};
    Transient<Handle<RectTransform>> rectTransform;
};

}  // namespace engine
