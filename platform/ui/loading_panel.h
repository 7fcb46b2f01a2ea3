#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/core/canvas_group.h"
#include "platform/util/tween/tween_alpha_jy.h"

namespace Tarkel::Jobyard::UI {

// A full-screen "please wait" cover: it fades in and catches every touch while shown.
class LoadingPanel : public engine::Component {
    GB_COMPONENT(LoadingPanel, engine::Component)
public:
    GB_METHODS(Show, Hide)

    void Awake() override;
    void Show();
    void Hide();

private:
    engine::Handle<TweenAlpha_JY> showTween;
    engine::Handle<engine::CanvasGroup> canvasGroup;
};

}  // namespace Tarkel::Jobyard::UI
