#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/events/navigation_scope.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/widgets/image.h"
#include "game/scoring/timer.h"
#include "game/shell/options_screen.h"

namespace game {

// The level's pause panel: freezes the game (time scale 0 and the level stopwatch), and offers
// continue, retry, the level selection, the Options screen (opened over the panel; the level
// stays paused and its Back returns here) and the sound switch (the stored setting "Muted").
// While shown, keys and the gamepad move over its buttons (its navigation scope).
// Every way out of the panel sets the time scale back to 1 first, so the next scene runs.
// While hidden, the panel is parked a full canvas height above the screen (plus a margin),
// measured again every frame, so no window shape (4:3 and 5:4 canvases are taller than the
// 16:9 layout) shows any of it; its tween slides between that park and the screen.
class PausePanelController : public engine::Component {
    GB_COMPONENT(PausePanelController, engine::Component)
public:
    // The scene's level stopwatch, found on creation; empty on scenes without one.
    engine::Handle<Timer> timer;
    // Forward shows the panel; the one on this object.
    engine::Handle<engine::TweenPosition> pauseTween;
    engine::Handle<engine::Image> audioIcon;
    // Sprite names of the sound switch.
    std::string soundOff;
    std::string soundOn;
    // Set on the arcade scene: Home opens the level selection on the sky site.
    bool inBalloonGame = false;
    // The Options screen over the panel; none on scenes without it.
    engine::Handle<OptionsScreen> optionsScreen;
    // On while the panel is shown.
    engine::Handle<engine::NavigationScope> navigation;
    GB_FIELDS(pauseTween, audioIcon, optionsScreen, navigation, soundOff, soundOn, inBalloonGame)
    GB_METHODS(Pause, Continue, GoToScene, Retry, Home, GoToSceneAfterAd, ToggleSound, PauseMusic, UpdateIconAndVolume,
               OpenOptions)

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    // Esc and the gamepad's Start pause the level, and continue it again (not while the Options
    // screen is open: Esc is its Back then).
    void Update() override;

    void Pause();
    void Continue();
    // Opens the Options screen over the paused level.
    void OpenOptions();
    bool OptionsShown() const;
    void GoToScene(std::string scene);
    // Loads the level again from scratch.
    void Retry();
    // The level selection.
    void Home();
    void GoToSceneAfterAd();
    // Flips the stored setting "Muted".
    void ToggleSound();
    void PauseMusic();
    // Master volume and icon from "Muted".
    void UpdateIconAndVolume();

    // The panel is shown or sliding in (between Pause and Continue).
    bool IsShown() const { return shown; }
    // Canvas units above the screen's bottom edge where the hidden panel waits.
    float ParkedHeight();

private:
    // Points the tween's hidden end at the park; with move, puts the panel there too.
    void Park(bool move);

    void Leave(const std::string& scene);

    std::string savedSceneName;
    // Pause stopped the stopwatch, so Continue starts it again (one the level itself stopped,
    // at its end, stays stopped).
    bool stoppedTimer = false;
    bool shown = false;
};

}  // namespace game
