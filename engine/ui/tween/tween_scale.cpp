/*
 * Blends the local scale between two vectors. It reads and writes the transform directly, so it
 * keeps no cached handle.
 */
#include "engine/ui/tween/tween_scale.h"

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"

namespace engine {

GB_REGISTER_COMPONENT(TweenScale);

Vector3 TweenScale::value() const { return transform().localScale(); }

void TweenScale::SetValue(Vector3 scale) { transform().SetLocalScale(scale); }

// Unclamped, so an overshooting curve passes the target: from 1 to 2 at factor 1.1 gives 2.1.
void TweenScale::OnUpdate(float f, bool) { SetValue(from * (1.0f - f) + to * f); }

TweenScale* TweenScale::Begin(SceneObject* go, float duration, Vector3 scale) {
    TweenScale* comp = Tweener::Begin<TweenScale>(go, duration);
    if (!comp) return nullptr;
    comp->from = comp->value();
    comp->to = scale;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

}  // namespace engine
