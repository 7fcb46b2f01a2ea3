/*
 * Turns the factor handed down by Tweener::Sample into an alpha. Reading and writing go through
 * the same cached handles, canvas group first, so value() reports what SetValue changes.
 */
#include "engine/ui/tween/tween_alpha.h"

#include <algorithm>

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(TweenAlpha);

void TweenAlpha::Cache() {
    // The flag is set even when neither component is found, so the lookups are not repeated each
    // frame.
    if (*cached) return;
    cached = true;
    group = sceneObject().GetComponent<CanvasGroup>();
    graphic = sceneObject().GetComponent<Graphic>();
}

float TweenAlpha::value() {
    Cache();
    if (CanvasGroup* g = group->Get()) return g->alpha;
    if (Graphic* gr = graphic->Get()) return gr->color.a;
    return 1.0f;
}

void TweenAlpha::SetValue(float alpha) {
    Cache();
    if (CanvasGroup* g = group->Get())
        g->alpha = alpha;
    else if (Graphic* gr = graphic->Get())
        gr->color.a = alpha;
}

// A fade from 1 to 0 at factor 0.25 gives 0.75.
void TweenAlpha::OnUpdate(float factor, bool) { SetValue(from + (to - from) * std::clamp(factor, 0.0f, 1.0f)); }

TweenAlpha* TweenAlpha::Begin(SceneObject* go, float duration, float alpha) {
    TweenAlpha* comp = Tweener::Begin<TweenAlpha>(go, duration);
    if (!comp) return nullptr;
    // Must be read before Sample below overwrites it.
    comp->from = comp->value();
    comp->to = alpha;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

}  // namespace engine
