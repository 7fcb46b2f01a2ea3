/*
 * Drives the main menu: Start settles whether the start button is usable and applies the stored
 * sound setting, then button handlers slide the options panel or load scenes. Scene loads pass
 * through GoToScene. The mute state is kept in PlayerPrefs and not in a member, so a toggle writes
 * it there first and UpdateIconAndVolume reads it back for the icon and the volume.
 */
#include "game/shell/main_menu_controller.h"

#include "engine/audio/audio_listener.h"
#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "game/shell/data_controller.h"
#include "game/shell/scene_changer.h"
#include "game/shell/tween_play.h"
#include "platform/net/web_comms.h"

namespace game {

GB_REGISTER_COMPONENT(MainMenuController);

void MainMenuController::Start() {
    // Closed first, so during a sign-in the button stays grey until something calls
    // EnableStartButton.
    DisableStartButton();
    engine::Screen::orientation = engine::ScreenOrientation::AutoRotation;
    // A sign-in under way keeps the game closed until it ends.
    if (!Tarkel::Net::WebComms::loggingIn) EnableStartButton();
    UpdateIconAndVolume();
}

void MainMenuController::GoToScene(std::string sceneName) { SceneChanger::LoadSceneThroughChanger(sceneName); }

void MainMenuController::Play() {
    const DataController* store = DataController::instance();
    engine::SceneObject* offer = firstRunPanel.Get();
    // Without a store nothing says the player is new: no offer.
    if (offer && store && !store->HasPlayedAnyLevel()) {
        offer->SetActive(true);
        // The menu stays where it is; the panel's answers, StartFirstLesson and SkipFirstLesson,
        // do the loading.
        return;
    }
    GoToScene(playSceneName);
}

void MainMenuController::StartFirstLesson() { GoToScene(firstLessonSceneName); }

void MainMenuController::SkipFirstLesson() {
    if (engine::SceneObject* offer = firstRunPanel.Get()) offer->SetActive(false);
    GoToScene(playSceneName);
}

bool MainMenuController::FirstRunPanelShown() const {
    const engine::SceneObject* offer = firstRunPanel.Get();
    return offer && offer->activeInHierarchy();
}

void MainMenuController::ShowOptionsPanel() { PlayForwardFromBeginning(optionsPanel.Get()); }

void MainMenuController::HideOptionsPanel() { PlayReverseFromEnd(optionsPanel.Get()); }

void MainMenuController::PauseMusic() {
    ToggleSound();
    // Must follow ToggleSound, since it reads the stored value and takes no argument.
    UpdateIconAndVolume();
}

void MainMenuController::EnableStartButton() {
    if (engine::Button* button = startButton.Get()) button->interactable = true;
    if (engine::Text* label = startButtonText.Get()) label->color = engine::Color{1, 1, 1, 1};
}

void MainMenuController::DisableStartButton() {
    if (engine::Button* button = startButton.Get()) button->interactable = false;
    if (engine::Text* label = startButtonText.Get()) label->color = engine::Color{0.5f, 0.5f, 0.5f, 1};
}

void MainMenuController::ToggleSound() {
    // With nothing stored the default 0 applies, so the first press mutes.
    engine::PlayerPrefs::SetInt(MutedKey, engine::PlayerPrefs::GetInt(MutedKey, 0) == 0 ? 1 : 0);
    // The player's choice is written at once, so it holds even if the game is closed abruptly.
    if (!engine::PlayerPrefs::Save())
        engine::Log::Warning("Settings could not be written now; they are kept and written again on exit");
}

void MainMenuController::UpdateIconAndVolume() {
    const bool muted = engine::PlayerPrefs::GetInt(MutedKey, 0) != 0;
    engine::AudioListener::volume = muted ? 0.0f : 1.0f;
    if (engine::Image* icon = audioIcon.Get()) icon->sprite = muted ? soundOff : soundOn;
}

}  // namespace game
