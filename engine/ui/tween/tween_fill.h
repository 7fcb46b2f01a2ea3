#pragma once
#include "engine/ui/core/transient.h"
#include "engine/ui/tween/tweener.h"
#include "engine/ui/widgets/image.h"

namespace engine {

// Runs the fill amount of its object's image (a dial filling up).
class TweenFill : public Tweener {
    GB_COMPONENT(TweenFill, Tweener)
public:
    float from = 1.0f;
    float to = 1.0f;
    GB_FIELDS(from, to)

    // The image's fill amount (1 without an image).
    float value();
    void SetValue(float fill);
    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    static TweenFill* Begin(SceneObject* go, float duration, float fill);

private:
    Image* image();
    Transient<bool> cached{false};
    Transient<Handle<Image>> img;
};

}  // namespace engine
