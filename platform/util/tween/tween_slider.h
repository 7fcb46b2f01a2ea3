#pragma once
#include "engine/core/object.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/tween/tweener.h"
#include "engine/ui/widgets/slider.h"

namespace Tarkel::Jobyard {

// Runs the value of its object's slider. The slider is enabled exactly while its value is
// above 0.01, so an empty bar takes no input.
class TweenSlider : public engine::Tweener {
    GB_COMPONENT(TweenSlider, engine::Tweener)
public:
    float from = 1.0f;
    float to = 1.0f;
    GB_FIELDS(from, to)

    // The slider's value (0 without a slider).
    float value();
    void SetValue(float v);

    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    // Runs go's slider from its value to targetValue over duration seconds.
    static TweenSlider* Begin(engine::SceneObject* go, float duration, float targetValue);

private:
    engine::Slider* source();
    engine::Transient<bool> mCached{false};
    engine::Transient<engine::Handle<engine::Slider>> mSource;
};

}  // namespace Tarkel::Jobyard
