/*
 * Shows and hides the account button by animation and keeps its touch state in step with the
 * visible flag. Start makes it appear when appearOnStart is set, and adds the initials if a player
 * is already signed in; later changes come from callers.
 */
#include "platform/ui/jobyard_button.h"

#include "engine/core/component_registry.h"
#include "platform/net/current_crewer.h"
#include "platform/net/web_comms.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(JobyardButton);

void JobyardButton::Start() {
    if (!appearOnStart) return;
    PlayAppearAnimation();
    if (Net::WebComms::LoggedIn()) {
        SetInitialsText(CurrentCrewer::GetInitials());
        ShowInitials();
    }
}

void JobyardButton::SetTouchable(bool touchable) {
    if (_button) _button->interactable = touchable;
    if (_buttonImage) _buttonImage->raycastTarget = touchable;
}

void JobyardButton::SetInitialsText(const std::string& initials) {
    if (_initialsText) _initialsText->text = initials;
}

void JobyardButton::ShowInitials() {
    if (_initialsTween) _initialsTween->Play(true);
}

void JobyardButton::HideInitials() {
    if (_initialsTween) _initialsTween->Play(false);
}

void JobyardButton::PlayAppearAnimation() {
    // A repeated call must not restart the animation from its beginning, yet it still sets the
    // touch state below.
    if (!visible) {
        if (auto* animator = GetComponent<engine::Animator>()) animator->Play("LoginButtonAppear", 0, 0);
    }
    visible = true;
    SetTouchable(true);
}

void JobyardButton::PlayDisappearAnimation() {
    // The initials fade out only on a real change from visible to hidden.
    if (visible) {
        if (auto* animator = GetComponent<engine::Animator>()) animator->Play("LoginButtonDisappear", 0, 0);
        HideInitials();
    }
    visible = false;
    SetTouchable(false);
}

}  // namespace Tarkel::Jobyard::UI
