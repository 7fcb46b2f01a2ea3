// The sign-in runs as the account calls chain it: the sign-in call, then (once its reply has
// brought the tokens) the profile call, whose reply names the player and starts the game's
// registration, the badge report and the advertisements. The panel waits on the reply status
// and result code of each and turns every failure into a text of the localisation file.

#include "platform/ui/jy_sign_in_panel.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/io/player_prefs.h"
#include "platform/localization/tjy_localization_manager.h"
#include "platform/net/current_crewer.h"
#include "platform/net/web_comms.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(JYSignInPanel);

using Net::WebComms;

// Sets the text language, takes over a login that already exists and links the two fields. Tab
// then goes round between them; Return in the email field moves to the password, and Return there
// signs in.
void JYSignInPanel::Start() {
    // The platform's texts follow the player's language (the device's, stored as "Language").
    if (TJYLocalizationManager* texts = TJYLocalizationManager::instance.Get()) {
        const int language = engine::PlayerPrefs::GetInt("Language", 0);
        // Any stored value other than 1, including the default 0, selects English.
        texts->SetGameLanguage(language == 1 ? Language::SPANISH : Language::ENGLISH);
    }
    state = WebComms::LoggedIn() ? SignInState::SignedIn : SignInState::SignedOut;
    if (emailField && passwordField) {
        emailField->next = passwordField;
        passwordField->next = emailField;
        passwordField->onSubmit.AddListener([this] { SignIn_OnClick(); });
        emailField->onSubmit.AddListener([this] { passwordField->Focus(); });
    }
    ShowGroups();
}

// Clears the last error before showing the panel, and gives the email field focus only when signed
// out, so typing can start at once.
void JYSignInPanel::Open() {
    errorKey.clear();
    if (errorPanel) errorPanel->Hide();
    ShowGroups();
    if (overlay) overlay->Darken();
    if (panel) panel->Show();
    if (state == SignInState::SignedOut && emailField) emailField->Focus();
}

// Wipes the password and releases the focus, so later key presses do not reach a hidden field. The
// state is left alone: closing does not cancel a sign-in under way.
void JYSignInPanel::Close() {
    if (passwordField) passwordField->Clear();
    JYInputField::focused = {};
    if (overlay) overlay->Undarken();
    if (panel) panel->Hide();
}

// Shows the group that matches state, so set state before calling. While waiting for a reply the
// player still counts as not signed in and keeps the sign-in form.
void JYSignInPanel::ShowGroups() {
    const bool signedIn = state == SignInState::SignedIn;
    if (signInGroup) signInGroup->SetActive(!signedIn);
    if (signedInGroup) signedInGroup->SetActive(signedIn);
    if (keyboard) keyboard->sceneObject().SetActive(!signedIn);
    if (signedIn) {
        const std::string first = CurrentCrewer::firstName.value_or("");
        const std::string last = CurrentCrewer::lastName.value_or("");
        // The space appears only between two names: "Ann" and "Lee" give "Ann Lee", "Ann" alone
        // stays "Ann".
        if (playerNameLabel) playerNameLabel->text = first + (first.empty() || last.empty() ? "" : " ") + last;
        if (playerEmailLabel) playerEmailLabel->text = CurrentCrewer::emailAddr.value_or("");
    }
}

// Without a localisation manager the key itself is shown, so an error is never blank for that
// reason.
std::string JYSignInPanel::Localized(const std::string& key) const {
    if (const TJYLocalizationManager* texts = TJYLocalizationManager::instance.Get()) {
        return texts->GetLocalizedValue(key);
    }
    return key;
}

// Keeps the key, not the translated text, in errorKey, and closes the loading panel because an
// error ends the wait.
void JYSignInPanel::ShowError(const std::string& key) {
    errorKey = key;
    if (loadingPanel) loadingPanel->Hide();
    if (errorPanel) errorPanel->Show(Localized(key));
}

void JYSignInPanel::SignIn_OnClick() {
    // A second tap or Return during a wait must not start another login.
    if (state == SignInState::WaitingForLogin || state == SignInState::WaitingForProfile) return;
    if (!emailField || !passwordField) return;
    if (emailField->Text().empty() || passwordField->Text().empty()) {
        ShowError("SignInMissing");
        return;
    }
    errorKey.clear();
    if (errorPanel) errorPanel->Hide();
    if (loadingPanel) loadingPanel->Show();
    WebComms::BasicLogin(emailField->Text(), passwordField->Text());
    // The password is wiped only after BasicLogin has been given it, so after a failed attempt the
    // player has to type it again.
    passwordField->Clear();
    state = SignInState::WaitingForLogin;
}

// Polls the reply fields of WebComms, where status 0 means no reply yet. A good login leads on to
// the profile call, a good profile to Finish; failures return to SignedOut with an error text.
void JYSignInPanel::Update() {
    switch (state) {
        case SignInState::SignedOut:
        case SignInState::SignedIn:
            return;
        case SignInState::WaitingForLogin: {
            const int status = WebComms::loginReplyStatus;
            if (status == 0) return;
            const bool tokens = WebComms::accessToken.has_value() && !WebComms::accessToken->empty();
            // Status 200 alone is not enough: the result code must be 10500 and the access token
            // not empty. A reply with 10500 but no token ends as "LoginFailed".
            if (status == 200 && WebComms::loginCode == 10500 && tokens) {
                state = SignInState::WaitingForProfile;
                WebComms::GetProfile();
                return;
            }
            // Leaving the waiting state lets the player try again and stops the same reply from
            // being handled on the next frame.
            state = SignInState::SignedOut;
            // Negative values are tested first, since the check for anything but 200 would catch
            // them too: -1 gives "NoConnection", 500 gives "ErrorServer".
            if (status < 0) {
                ShowError("NoConnection");
            } else if (status != 200) {
                ShowError("ErrorServer");
            } else if (WebComms::loginCode == 10503) {
                ShowError("ErrorEmail");
            } else if (WebComms::loginCode == 10504) {
                ShowError("ErrorPassword");
            } else if (WebComms::loginCode == 10501) {
                ShowError("SignInMissing");
            } else {
                ShowError("LoginFailed");
            }
            return;
        }
        case SignInState::WaitingForProfile: {
            // Success is judged by LoggedIn, not by the status, so a reply that arrives without
            // completing the login falls through to the error below.
            if (WebComms::LoggedIn()) {
                Finish(true);
                return;
            }
            const int status = WebComms::profileReplyStatus;
            if (status == 0) return;
            // Drops the login half done so far, as its tokens came without a usable profile.
            WebComms::ClearLogin();
            state = SignInState::SignedOut;
            ShowError(status < 0 ? "NoConnection" : "ErrorProfile");
            return;
        }
    }
}

// Common end of signing in and signing out. The state is set first because ShowGroups reads it,
// and the event is raised last, so listeners find the panel, button and banner up to date.
void JYSignInPanel::Finish(bool signedIn) {
    state = signedIn ? SignInState::SignedIn : SignInState::SignedOut;
    if (loadingPanel) loadingPanel->Hide();
    ShowGroups();
    if (accountButton) {
        accountButton->SetInitialsText(signedIn ? CurrentCrewer::GetInitials() : "");
        if (signedIn) {
            accountButton->ShowInitials();
        } else {
            accountButton->HideInitials();
        }
    }
    if (banner) {
        if (signedIn) {
            banner->ShowMessage("LoginSuccess", "LoginSuccessSub", true, true);
        } else {
            banner->ShowMessage("LoggedOut", "LoggedOutSub", true, true);
        }
    }
    engine::Log::Info(signedIn ? "Account: signed in" : "Account: signed out");
    if (signedIn) {
        onSignedIn.Invoke();
    } else {
        onSignedOut.Invoke();
    }
}

void JYSignInPanel::SignOut_OnClick() {
    if (state != SignInState::SignedIn) return;
    // The logout call is made before ClearLogin drops the local login. No reply is checked, so the
    // player is signed out here whatever the server answers.
    WebComms::BasicLogout();
    WebComms::ClearLogin();
    Finish(false);
}

void JYSignInPanel::TogglePassword_OnClick() {
    if (!passwordField) return;
    passwordField->SetRevealed(!passwordField->Revealed());
    // The label names what the next tap will do, so a revealed password gets "HidePassword".
    if (showPasswordLabel) showPasswordLabel->SetKey(passwordField->Revealed() ? "HidePassword" : "ShowPassword");
}

}  // namespace Tarkel::Jobyard::UI
