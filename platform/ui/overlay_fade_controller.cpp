/*
 * Ties fading to touch handling in two ways. OverlayFadeController flips the touch flags the
 * moment a fade is requested, while AlphaSetsInteractable derives them from the current alpha each
 * frame; JY_Darkener_Widget only plays its tween.
 */
#include "platform/ui/overlay_fade_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(OverlayFadeController);
GB_REGISTER_COMPONENT(AlphaSetsInteractable);
GB_REGISTER_COMPONENT(JY_Darkener_Widget);

void OverlayFadeController::Set(bool dark) {
    if (fadeTween) fadeTween->Play(dark);
    if (canvasGroup) {
        canvasGroup->blocksRaycasts = dark;
        canvasGroup->interactable = dark;
    }
    if (darkImage) darkImage->raycastTarget = dark;
}

void OverlayFadeController::Darken() { Set(true); }
void OverlayFadeController::Undarken() { Set(false); }

void AlphaSetsInteractable::OnEnable() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
}

void AlphaSetsInteractable::Update() {
    if (!canvasGroup) return;
    // Even an alpha of 0.01 counts as visible, so touches stay caught until a fade-out has fully
    // finished.
    const bool visible = canvasGroup->alpha > 0;
    canvasGroup->blocksRaycasts = visible;
    canvasGroup->interactable = visible;
}

void JY_Darkener_Widget::Darken() {
    if (tween) tween->Play(true);
}

void JY_Darkener_Widget::UnDarken() {
    if (tween) tween->Play(false);
}

}  // namespace Tarkel::Jobyard::UI
