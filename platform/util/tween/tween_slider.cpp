/*
 * Turns the tween factor into a slider value: each update blends the two end values, writes the
 * result through a Slider found on first use, then enables or disables that slider by the value it
 * reports back.
 */
#include "platform/util/tween/tween_slider.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(TweenSlider);

engine::Slider* TweenSlider::source() {
    if (!*mCached) {
        // Set before the lookup, so a missing slider is searched for and logged once; later calls
        // just return the null handle.
        mCached = true;
        mSource = sceneObject().GetComponent<engine::Slider>();
        if (!mSource->Get()) {
            engine::Log::Error("TweenSlider needs a Slider to work with");
            SetEnabled(false);
        }
    }
    return mSource->Get();
}

float TweenSlider::value() {
    engine::Slider* s = source();
    return s ? s->value() : 0.0f;
}

void TweenSlider::SetValue(float v) {
    if (engine::Slider* s = source()) s->SetValue(v);
}

void TweenSlider::OnUpdate(float f, bool) {
    SetValue((1.0f - f) * from + f * to);
    if (engine::Slider* s = source()) s->SetEnabled(s->value() > 0.01f);
}

TweenSlider* TweenSlider::Begin(engine::SceneObject* go, float duration, float targetValue) {
    TweenSlider* comp = engine::Tweener::Begin<TweenSlider>(go, duration);
    if (!comp) return nullptr;
    // Read before the first update, so the run starts where the bar stands.
    comp->from = comp->value();
    comp->to = targetValue;
    return comp;
}

}  // namespace Tarkel::Jobyard
