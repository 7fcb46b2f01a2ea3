/*
 * Drives an image's fill amount from the eased factor. The image is looked up once, and writes go
 * through Image::SetFillAmount, which limits them to 0..1.
 */
#include "engine/ui/tween/tween_fill.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(TweenFill);

Image* TweenFill::image() {
    if (!*cached) {
        cached = true;
        img = sceneObject().GetComponent<Image>();
    }
    return img->Get();
}

float TweenFill::value() {
    Image* i = image();
    return i ? i->fillAmount : 1.0f;
}

void TweenFill::SetValue(float fill) {
    if (Image* i = image()) i->SetFillAmount(fill);
}

// No clamp is needed here: from 0 to 1 at factor 1.2 gives 1.2, which the image stores as 1.
void TweenFill::OnUpdate(float f, bool) { SetValue(from + (to - from) * f); }

TweenFill* TweenFill::Begin(SceneObject* go, float duration, float fill) {
    TweenFill* comp = Tweener::Begin<TweenFill>(go, duration);
    if (!comp) return nullptr;
    comp->from = comp->value();
    comp->to = fill;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

}  // namespace engine
