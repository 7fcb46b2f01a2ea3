/*
 * Keeps one paused state in step across the time scale, the level stopwatch, the navigation scope
 * and the sliding panel. Awake collects the tween and the timer and hooks up the pause button,
 * Update switches between Pause and Continue, and LateUpdate holds the hidden panel at its park.
 * Pause and Continue mirror each other, so a step added to one usually needs its counterpart in
 * the other.
 */
#include "game/scoring/pause_panel_controller.h"

#include "engine/audio/audio_listener.h"
#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "engine/time/time.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "game/shell/audio_manager.h"
#include "game/shell/scene_changer.h"

namespace game {

GB_REGISTER_COMPONENT(PausePanelController);

namespace {
void PlaySound(const char* name) {
    if (AudioManager* audio = AudioManager::instance()) audio->Play(name);
}
}  // namespace

void PausePanelController::Awake() {
    if (!pauseTween) pauseTween = GetComponent<engine::TweenPosition>();
    timer = engine::FindObjectOfType<Timer>();
    engine::SceneObject* pauseButton = engine::SceneObject::Find("PauseButtonReal");
    engine::Button* button = pauseButton ? pauseButton->GetComponent<engine::Button>() : nullptr;
    // Without the button, Escape and the gamepad's Start still pause the level.
    if (!button) {
        engine::Log::Warning("PausePanelController: no \"PauseButtonReal\" button in the scene");
        return;
    }
    // The listener holds a handle instead of this, so a click after the panel is destroyed does
    // nothing.
    engine::Handle<PausePanelController> self(this);
    button->onClick.AddListener([self] {
        if (PausePanelController* panel = self.Get()) panel->Pause();
    });
}

void PausePanelController::Start() {
    UpdateIconAndVolume();
    Park(true);
}

float PausePanelController::ParkedHeight() {
    constexpr float Margin = 40.0f;
    engine::RectTransform* rect = engine::RectTransform::Of(*this);
    if (!rect) return 0.0f;
    // A parent 1080 units high gives a park at 1120.
    return rect->ParentRect().height + Margin;
}

void PausePanelController::Park(bool move) {
    engine::RectTransform* rect = engine::RectTransform::Of(*this);
    engine::TweenPosition* tween = pauseTween.Get();
    if (!rect || !tween) return;
    const float height = ParkedHeight();
    // Only the height is replaced; x and z keep the scene's values.
    tween->from = {tween->from.x, height, tween->from.z};
    // Pause and Continue stop here: they need a fresh hidden end, but the tween itself has to move
    // the panel.
    if (!move) return;
    const engine::Vector2 parked{tween->from.x, height};
    if (rect->anchoredPosition() != parked) rect->SetAnchoredPosition(parked);
}

void PausePanelController::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape) &&
        !engine::Input::GetGamepadButtonDown(engine::GamepadButton::Start))
        return;
    // Esc that closed the Options screen (or ended its binding wait) belongs to it.
    if (OptionsShown() || engine::NavigationScope::CancelHandledThisFrame()) return;
    if (shown)
        Continue();
    else
        Pause();
}

void PausePanelController::LateUpdate() {
    // The canvas changes height with the window; a panel sliding out finishes on the new park.
    const engine::TweenPosition* tween = pauseTween.Get();
    // An enabled tween counts as still sliding; parking now would snap the panel away halfway
    // through.
    if (shown || (tween && tween->enabled())) return;
    Park(true);
}

void PausePanelController::Pause() {
    PlaySound("Pause Slide");
    // Must come before the tween is rewound below, because the slide starts from the height set
    // here.
    Park(false);
    shown = true;
    engine::Time::timeScale = 0.0f;
    if (engine::NavigationScope* scope = navigation.Get()) scope->SetEnabled(true);
    // The stopwatch measures real time, so a time scale of 0 would not hold it. A second Pause
    // finds it already stopped and leaves stoppedTimer set, so Continue still restarts it.
    if (Timer* t = timer.Get(); t && t->stopWatch.IsRunning()) {
        t->stopWatch.Stop();
        stoppedTimer = true;
    }
    if (engine::TweenPosition* tween = pauseTween.Get()) {
        tween->SetForward();
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

bool PausePanelController::OptionsShown() const {
    const OptionsScreen* options = optionsScreen.Get();
    return options && options->IsShown();
}

void PausePanelController::OpenOptions() {
    OptionsScreen* options = optionsScreen.Get();
    // A call while the panel is hidden is ignored, so Options cannot open over a running level.
    if (!options || !shown) return;
    options->Show();
}

void PausePanelController::Continue() {
    // Closed first, or Options would stay open over the resumed level. OptionsShown has already
    // checked the handle, hence the direct access.
    if (OptionsShown()) optionsScreen->Hide();
    if (engine::NavigationScope* scope = navigation.Get()) scope->SetEnabled(false);
    PlaySound("Pause Slide");
    Park(false);
    shown = false;
    if (engine::TweenPosition* tween = pauseTween.Get()) {
        tween->SetReverse();
        tween->ResetToBeginning();
        tween->PlayReverse();
    }
    engine::Time::timeScale = 1.0f;
    if (Timer* t = timer.Get(); t && stoppedTimer) t->stopWatch.Start();
    stoppedTimer = false;
}

void PausePanelController::Leave(const std::string& scene) {
    // Kept for GoToSceneAfterAd, which has no scene name of its own and so relies on an earlier
    // Leave.
    savedSceneName = scene;
    PlaySound("Button Press");
    engine::Time::timeScale = 1.0f;
    SceneChanger::LoadSceneThroughChanger(scene);
}

void PausePanelController::GoToScene(std::string scene) { Leave(scene); }

void PausePanelController::Retry() { Leave(engine::SceneManager::GetActiveScene().name); }

void PausePanelController::Home() {
    if (inBalloonGame) engine::PlayerPrefs::SetInt("GoToSky", 1);
    Leave("TaskSelect");
}

void PausePanelController::GoToSceneAfterAd() { SceneChanger::LoadSceneThroughChanger(savedSceneName); }

void PausePanelController::ToggleSound() {
    // A missing setting counts as 0, so the first switch stores 1.
    engine::PlayerPrefs::SetInt("Muted", engine::PlayerPrefs::GetInt("Muted", 0) == 0 ? 1 : 0);
    // Saved at once: the switch should hold even if the game is closed by force.
    (void)engine::PlayerPrefs::Save();  // a failed write is logged, and the exit saves again
}

void PausePanelController::PauseMusic() {
    // The flip has to come first, since UpdateIconAndVolume reads the stored setting back.
    ToggleSound();
    UpdateIconAndVolume();
}

void PausePanelController::UpdateIconAndVolume() {
    const bool muted = engine::PlayerPrefs::GetInt("Muted", 0) != 0;
    engine::AudioListener::volume = muted ? 0.0f : 1.0f;
    if (engine::Image* icon = audioIcon.Get()) icon->sprite = muted ? soundOff : soundOn;
}

}  // namespace game
