/*
 * Blends a light's spot angle between two end values with the tween factor, through a Light looked
 * up on first use and kept in a handle.
 */
#include "platform/util/tween/tween_spot_light.h"

#include "engine/core/component_registry.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(TweenSpotLight);

engine::Light* TweenSpotLight::light() {
    // A failed lookup is remembered too, and the setter then does nothing.
    if (!*mCached) {
        mCached = true;
        mLight = sceneObject().GetComponent<engine::Light>();
    }
    return mLight->Get();
}

float TweenSpotLight::value() {
    engine::Light* l = light();
    return l ? l->spotAngle : 0.0f;
}

void TweenSpotLight::SetValue(float degrees) {
    if (engine::Light* l = light()) l->spotAngle = degrees;
}

void TweenSpotLight::OnUpdate(float f, bool) { SetValue((1.0f - f) * from + f * to); }

TweenSpotLight* TweenSpotLight::Begin(engine::SceneObject* go, float duration, float to) {
    TweenSpotLight* comp = engine::Tweener::Begin<TweenSpotLight>(go, duration);
    if (!comp) return nullptr;
    comp->from = comp->value();
    comp->to = to;
    // With from and to already set, the end angle is sampled here at once and the tween is
    // switched off.
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

}  // namespace Tarkel::Jobyard
