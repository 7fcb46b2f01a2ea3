/*
 * Drives the credits panel's fade and active state, both through one TweenAlpha handle. Showing
 * rewinds the scrolling text before the fade starts. Hiding only starts the reverse fade, and the
 * panel is switched off once that fade reports its end.
 */
#include "game/shell/credits.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/shell/tween_play.h"
#include "platform/util/tween/auto_scroll.h"

namespace game {

GB_REGISTER_COMPONENT(Credits);

void Credits::ShowCredits() {
    // The panel's own scrolling text first (it may still be switched off), else any in the scene.
    Tarkel::Jobyard::AutoScroll* scroll = nullptr;
    if (engine::TweenAlpha* panel = creditPanel.Get())
        scroll = panel->sceneObject().GetComponentInChildren<Tarkel::Jobyard::AutoScroll>(true);
    if (!scroll) scroll = engine::FindObjectOfType<Tarkel::Jobyard::AutoScroll>();
    if (scroll) scroll->ResetScroll();
    PlayForwardFromBeginning(creditPanel.Get());
}

void Credits::HideCredits() { PlayReverseFromEnd(creditPanel.Get()); }

void Credits::TurnOnCredits() {
    if (engine::TweenAlpha* panel = creditPanel.Get()) panel->sceneObject().SetActive(true);
}

void Credits::TurnOffCredits() {
    if (engine::TweenAlpha* panel = creditPanel.Get()) panel->sceneObject().SetActive(false);
}

void Credits::TurnOffCreditsWhenFaded() {
    engine::TweenAlpha* panel = creditPanel.Get();
    // The end of a fade-in can land here too. A direction below zero with a factor of 0 marks a
    // finished fade-out, so a panel just shown at factor 1 stays on.
    if (panel && panel->direction() < 0 && panel->tweenFactor() <= 0.0f) TurnOffCredits();
}

}  // namespace game
