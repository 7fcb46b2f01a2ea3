#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/util/tween/ui_tweener_jy.h"

namespace Tarkel::Jobyard::UI {

// A panel shown by playing its tween forward and hidden by playing it in reverse. The tween is
// the panel's own when none is set.
class SimplePanel : public engine::Component {
    GB_COMPONENT(SimplePanel, engine::Component)
public:
    bool showing = false;  // the last request: Show or Hide
    GB_FIELDS(showing)
    GB_METHODS(Show, Hide, Toggle)

    void OnEnable() override { FindTween(); }
    void Show();
    void Hide();
    // Flips `showing`; the tween turns round from wherever it is.
    void Toggle();

private:
    UITweener_JY* FindTween();
    engine::Handle<UITweener_JY> showTween;
};

}  // namespace Tarkel::Jobyard::UI
