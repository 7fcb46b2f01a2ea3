#pragma once
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/tween/tweener.h"
#include "engine/ui/widgets/graphic.h"

namespace engine {

// Fades the canvas group of its object, or else its graphic's colour alpha.
class TweenAlpha : public Tweener {
    GB_COMPONENT(TweenAlpha, Tweener)
public:
    float from = 1.0f;
    float to = 1.0f;
    GB_FIELDS(from, to)

    float value();
    void SetValue(float alpha);
    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    // Fades go from its current alpha to alpha over duration seconds (at once when duration ≤ 0).
    static TweenAlpha* Begin(SceneObject* go, float duration, float alpha);

private:
    void Cache();
    Transient<bool> cached{false};
    Transient<Handle<CanvasGroup>> group;
    Transient<Handle<Graphic>> graphic;
};

}  // namespace engine
