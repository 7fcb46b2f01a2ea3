/*
 * Pairs two optional components found in Awake: touch blocking switches at once, while the alpha
 * tween fades over time.
 */
#include "platform/ui/loading_panel.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(LoadingPanel);

void LoadingPanel::Awake() {
    showTween = GetComponent<TweenAlpha_JY>();
    canvasGroup = GetComponent<engine::CanvasGroup>();
}

void LoadingPanel::Show() {
    if (canvasGroup) canvasGroup->blocksRaycasts = true;
    if (showTween) showTween->Play(true);
}

void LoadingPanel::Hide() {
    // Touches pass through from the start of the fade-out, not its end.
    if (canvasGroup) canvasGroup->blocksRaycasts = false;
    if (showTween) showTween->Play(false);
}

}  // namespace Tarkel::Jobyard::UI
