#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/tween/tween_alpha.h"

namespace game {

// The credits panel of the main menu: fades in over the menu with its text scrolling by itself
// from the top, and fades out again.
class Credits : public engine::Component {
    GB_COMPONENT(Credits, engine::Component)
public:
    // Fades the panel: forward shows it.
    engine::Handle<engine::TweenAlpha> creditPanel;
    GB_FIELDS(creditPanel)
    GB_METHODS(ShowCredits, HideCredits, TurnOnCredits, TurnOffCredits, TurnOffCreditsWhenFaded)

    // Puts the scene's auto-scrolling text back at its start, then fades the panel in.
    void ShowCredits();
    void HideCredits();
    // Activate or deactivate the panel's scene object.
    void TurnOnCredits();
    void TurnOffCredits();
    // Bound to the end of the panel's fade: a panel that has faded out is switched off, so the
    // invisible panel does not keep catching taps meant for the menu.
    void TurnOffCreditsWhenFaded();
};

}  // namespace game
