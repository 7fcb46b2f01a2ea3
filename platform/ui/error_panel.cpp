/*
 * Fades an error message in and out, and blocks touches from the moment Show is called until Hide.
 * Both look up the tween and canvas group first.
 */
#include "platform/ui/error_panel.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(ErrorPanel);

void ErrorPanel::OnEnable() {
    if (!showTween) showTween = GetComponent<TweenAlpha_JY>();
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
}

void ErrorPanel::Show(std::string errorMessage) {
    // Fills handles that are still empty, so Show also works before the component was enabled.
    OnEnable();
    if (errorLabel) errorLabel->text = std::move(errorMessage);
    if (canvasGroup) canvasGroup->blocksRaycasts = true;
    if (showTween) showTween->Play(true);
}

void ErrorPanel::Hide() {
    OnEnable();
    if (canvasGroup) canvasGroup->blocksRaycasts = false;
    if (showTween) showTween->Play(false);
}

}  // namespace Tarkel::Jobyard::UI
