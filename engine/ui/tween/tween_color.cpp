/*
 * Blends a graphic's colour channel by channel, alpha included, as Tweener drives OnUpdate. Reads
 * and writes share one handle that is looked up on first use; without a graphic, writes do
 * nothing.
 */
#include "engine/ui/tween/tween_color.h"

#include <algorithm>

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(TweenColor);

Graphic* TweenColor::graphic() {
    if (!*cached) {
        cached = true;
        target = sceneObject().GetComponent<Graphic>();
    }
    return target->Get();
}

Color TweenColor::value() {
    Graphic* g = graphic();
    return g ? g->color : Color::white();
}

void TweenColor::SetValue(Color color) {
    if (Graphic* g = graphic()) g->color = color;
}

void TweenColor::OnUpdate(float f, bool) {
    // The result is clamped, not the factor, so a curve that overshoots still gives channels in
    // 0..1: from 0.5 to 1 at factor 1.2 is 1.1, stored as 1.
    auto mix = [f](float a, float b) { return std::clamp(a + (b - a) * f, 0.0f, 1.0f); };
    SetValue({mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)});
}

TweenColor* TweenColor::Begin(SceneObject* go, float duration, Color color) {
    TweenColor* comp = Tweener::Begin<TweenColor>(go, duration);
    if (!comp) return nullptr;
    comp->from = comp->value();
    comp->to = color;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

}  // namespace engine
