/*
 * Holds the two end colours and the hooks through which Tweener applies a blend. The ends are
 * saved fields, while the handle to the graphic is transient and found again on demand.
 */
#pragma once
#include "engine/math/vector.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/tween/tweener.h"
#include "engine/ui/widgets/graphic.h"

namespace engine {

// Blends the colour of its object's graphic.
class TweenColor : public Tweener {
    GB_COMPONENT(TweenColor, Tweener)
public:
    Color from = Color::white();
    Color to = Color::white();
    GB_FIELDS(from, to)

    // The graphic's colour (white without one).
    Color value();
    void SetValue(Color color);
    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    // Starts from the colour the graphic has now; nullptr when the base Begin yields no tween.
    static TweenColor* Begin(SceneObject* go, float duration, Color color);

private:
    Graphic* graphic();
    Transient<bool> cached{false};
    Transient<Handle<Graphic>> target;
};

}  // namespace engine
