/*
 * Pairs two saved end scales with the overrides that let Tweener apply and capture them.
 */
#pragma once
#include "engine/math/vector.h"
#include "engine/ui/tween/tweener.h"

namespace engine {

// Scales its object (local scale).
class TweenScale : public Tweener {
    GB_COMPONENT(TweenScale, Tweener)
public:
    Vector3 from{1, 1, 1};
    Vector3 to{1, 1, 1};
    GB_FIELDS(from, to)

    Vector3 value() const;
    void SetValue(Vector3 scale);
    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    // A duration of 0 or less applies the scale at once and leaves the tween disabled, without the
    // finished notification.
    static TweenScale* Begin(SceneObject* go, float duration, Vector3 scale);
};

}  // namespace engine
