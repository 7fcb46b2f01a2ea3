#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/widgets/text.h"
#include "platform/localization/tjy_localized_text.h"
#include "platform/ui/error_panel.h"
#include "platform/ui/jobyard_button.h"
#include "platform/ui/jy_input_field.h"
#include "platform/ui/jy_message_banner.h"
#include "platform/ui/jy_on_screen_keyboard.h"
#include "platform/ui/loading_panel.h"
#include "platform/ui/overlay_fade_controller.h"
#include "platform/ui/simple_panel.h"

namespace Tarkel::Jobyard::UI {

enum class SignInState { SignedOut, WaitingForLogin, WaitingForProfile, SignedIn };

// The platform's account panel, opened by the account button. Signed out it asks for the e-mail
// address and password (typed, or tapped on the on-screen keyboard; the password can be shown),
// signs in through the account calls and shows their errors in the player's language. Signed in
// it names the player and offers to sign out. onSignedIn and onSignedOut are bound in the scene
// (the progress store's hand-overs). The password is wiped from the field as soon as it is sent;
// the tokens live only in the account service's memory.
class JYSignInPanel : public engine::Component {
    GB_COMPONENT(JYSignInPanel, engine::Component)
public:
    engine::Handle<SimplePanel> panel;
    engine::Handle<OverlayFadeController> overlay;
    engine::Handle<engine::SceneObject> signInGroup;
    engine::Handle<engine::SceneObject> signedInGroup;
    engine::Handle<JYInputField> emailField;
    engine::Handle<JYInputField> passwordField;
    engine::Handle<TJYLocalizedText> showPasswordLabel;
    engine::Handle<ErrorPanel> errorPanel;
    engine::Handle<engine::Text> playerNameLabel;
    engine::Handle<engine::Text> playerEmailLabel;
    engine::Handle<LoadingPanel> loadingPanel;
    engine::Handle<JYMessageBanner> banner;
    engine::Handle<JobyardButton> accountButton;
    engine::Handle<JYOnScreenKeyboard> keyboard;
    engine::UIEvent<> onSignedIn;
    engine::UIEvent<> onSignedOut;
    GB_FIELDS(panel, overlay, signInGroup, signedInGroup, emailField, passwordField, showPasswordLabel, errorPanel,
              playerNameLabel, playerEmailLabel, loadingPanel, banner, accountButton, keyboard, onSignedIn, onSignedOut)
    GB_METHODS(Open, Close, SignIn_OnClick, SignOut_OnClick, TogglePassword_OnClick)

    void Start() override;
    void Update() override;

    void Open();
    void Close();
    void SignIn_OnClick();
    void SignOut_OnClick();
    void TogglePassword_OnClick();

    SignInState State() const { return state; }
    // The localisation key of the error shown last, "" when none is shown.
    const std::string& ErrorKey() const { return errorKey; }

private:
    void ShowGroups();
    void ShowError(const std::string& key);
    void Finish(bool signedIn);
    std::string Localized(const std::string& key) const;

    SignInState state = SignInState::SignedOut;
    std::string errorKey;
};

}  // namespace Tarkel::Jobyard::UI
