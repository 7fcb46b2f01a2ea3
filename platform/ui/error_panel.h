#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/widgets/text.h"
#include "platform/util/tween/tween_alpha_jy.h"

namespace Tarkel::Jobyard::UI {

// A panel that shows one error message and catches touches while shown.
class ErrorPanel : public engine::Component {
    GB_COMPONENT(ErrorPanel, engine::Component)
public:
    engine::Handle<engine::Text> errorLabel;
    GB_FIELDS(errorLabel)
    GB_METHODS(Show, Hide)

    void OnEnable() override;
    void Show(std::string errorMessage);
    void Hide();

private:
    engine::Handle<TweenAlpha_JY> showTween;
    engine::Handle<engine::CanvasGroup> canvasGroup;
};

}  // namespace Tarkel::Jobyard::UI
