/*
 * Declares a tween over a light's cone angle, in which reading, writing and updating all go
 * through one cached Light pointer.
 */
#pragma once
#include "engine/core/object.h"
#include "engine/render/light.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/tween/tweener.h"

namespace Tarkel::Jobyard {

// Opens or closes the cone of its object's spot light (degrees).
class TweenSpotLight : public engine::Tweener {
    GB_COMPONENT(TweenSpotLight, engine::Tweener)
public:
    float from = 45.0f;
    float to = 45.0f;
    GB_FIELDS(from, to)
    GB_METHODS(SetCurrentValueToStart, SetCurrentValueToEnd)

    // The light's spot angle (0 without a light).
    float value();
    float fov() { return value(); }
    void SetValue(float degrees);

    void OnUpdate(float factor, bool isFinished) override;
    // These two overrides copy the light's present angle into an end value; the two below them go
    // the other way and write an end value to the light.
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { SetValue(from); }
    void SetCurrentValueToEnd() { SetValue(to); }

    static TweenSpotLight* Begin(engine::SceneObject* go, float duration, float to);

private:
    engine::Light* light();
    // Tells "not looked up yet" from "looked up and none found", which a null handle alone cannot.
    engine::Transient<bool> mCached{false};
    engine::Transient<engine::Handle<engine::Light>> mLight;
};

}  // namespace Tarkel::Jobyard
