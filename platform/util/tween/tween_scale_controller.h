#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/tween/tween_scale.h"

namespace Tarkel::Jobyard {

// Shows and hides a panel (a joystick graphic, a speech bubble) with the scale tween on its
// own object.
class TweenScaleController : public engine::Component {
    GB_COMPONENT(TweenScaleController, engine::Component)
public:
    GB_METHODS(Show, Hide, TurnOnSceneObject, TurnOffSceneObject)

    // Plays the scale tween forward from its beginning.
    void Show();
    // Puts the scale tween at its end and plays it in reverse.
    void Hide();
    // Meant as finished actions of the tween.
    void TurnOnSceneObject();
    void TurnOffSceneObject();

    engine::TweenScale* tweenScale() const { return tween->Get(); }

    void Awake() override;
    void Start() override;

private:
    engine::Transient<engine::Handle<engine::TweenScale>> tween;
};

}  // namespace Tarkel::Jobyard
