#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/tween/tween_position.h"
#include "game/scoring/timer.h"

namespace game {

// The level's pause panel: freezes the game (time scale 0 and the level stopwatch), and offers
// continue, retry, the level selection and the sound switch (the stored setting "Muted").
// Every way out of the panel sets the time scale back to 1 first, so the next scene runs.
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
    GB_FIELDS(pauseTween, audioIcon, soundOff, soundOn, inBalloonGame)
    GB_METHODS(Pause, Continue, GoToScene, Retry, Home, GoToSceneAfterAd, ToggleSound, PauseMusic, UpdateIconAndVolume)

    void Awake() override;
    void Start() override;

    void Pause();
    void Continue();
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

private:
    void Leave(const std::string& scene);

    std::string savedSceneName;
    // Pause stopped the stopwatch, so Continue starts it again (one the level itself stopped,
    // at its end, stays stopped).
    bool stoppedTimer = false;
};

}  // namespace game
