#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/ui/widgets/button.h"

namespace game {

// Plays the way through the game's screens as a player would: it looks at what the screen
// shows and taps the button a player would tap next, with a finger put down through the input
// layer on the button's rectangle. Main menu: play (and the first lesson when a new player is
// offered it). Job selection: the first unlocked level
// in the build that has not been played for all its stars, gliding to its job site with the
// arrows first (and collecting the pay cheque when that panel is up). Intro: the tap once it
// is offered. Result screen: once the reveal has shown the buttons, the next job after a
// finished one, back to the job sites after a failed one. Level scenes are left to the
// in-level autopilot. Each wait is on the screen itself (the fade gone, the button shown,
// usable, at rest and on top where the finger lands), and a button that never shows is
// reported once with a warning.
class MenuPilot : public engine::Component {
    GB_COMPONENT(MenuPilot, engine::Component)
public:
    enum class Screen { Other, MainMenu, JobSelection, Intro, Result };

    // Seconds of real time a screen may take to offer the button before the warning.
    float patience = 20.0f;
    GB_FIELDS(patience)

    // From now on every scene loaded gets a menu pilot.
    static void Install();

    // What the pilot took this scene for (read at start).
    Screen screen() const { return kind; }
    // Taps made on this scene.
    int Taps() const { return taps; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    enum class Step { Look, Lift, Settle };

    // The button a player would tap now, or nullptr while the screen offers none yet; what
    // names it for the warning.
    engine::Button* Wanted(std::string& what);
    engine::Button* WantedOnJobSelection(std::string& what);
    engine::Button* WantedOnResult(std::string& what);
    // Where a finger on the button reaches it, once the button is there to be tapped.
    bool TapPoint(engine::Button& button, engine::Vector2& point);

    Screen kind = Screen::Other;
    Step step = Step::Look;
    engine::Vector2 fingerAt;
    engine::Vector2 lastCentre;
    int stillFrames = 0;
    float waited = 0.0f;
    float settle = 0.0f;
    bool warned = false;
    bool fingerDown = false;
    int taps = 0;
};

}  // namespace game
