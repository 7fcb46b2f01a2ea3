#pragma once
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/time/stopwatch.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"

namespace game {

// The job level's open-ended stopwatch, shown on the HUD as minutes and seconds.
class Timer : public engine::Component {
    GB_COMPONENT(Timer, engine::Component)
public:
    // Elapsed real time, independent of the time scale; created and started at start. The score
    // and failure managers read it, the pause panel stops and restarts it.
    engine::Stopwatch stopWatch;
    // The label counts down the level's time limit (the score manager's seconds for the time
    // star) instead of up; past the limit it shows the overtime as "+MM:SS". Without a score
    // manager it counts up.
    bool showTimeLeft = false;
    // Seconds before the limit from which the label takes warningColor (the colour-safe
    // palette's warning colour with ColourSafe on) and the clock icon, if any, turns into the
    // warning sprite in that colour without its hands, so the state does not rest on colour alone.
    float warningSeconds = 30.0f;
    engine::Color warningColor{1.0f, 0.36f, 0.29f, 1.0f};
    engine::Handle<engine::Image> clockIcon;
    std::string warningSprite;
    GB_FIELDS(showTimeLeft, warningSeconds, warningColor, clockIcon, warningSprite)
    GB_METHODS(StartTimer, StopTimer)

    void Start() override;
    // A new stopwatch, started, and the label routine.
    void StartTimer();
    // Stops the stopwatch; the label keeps the stopped time.
    void StopTimer();

    // "MM:SS" from the stopwatch's minutes and seconds components (minutes wrap after 59).
    static std::string Format(int minutes, int seconds);
    // The count-down label for elapsed of limit seconds: the whole seconds left, rounded up
    // ("04:12"), then the overtime ("+00:03").
    static std::string FormatTimeLeft(double elapsed, double limit);
    // Seconds left of the level's limit (negative past it); nullopt without a limit.
    std::optional<double> SecondsLeft() const;
    // The label shows the warning look now.
    bool Warning() const { return warning; }

private:
    engine::Routine StartWatch();
    void ShowOnLabel();

    void ShowWarning(bool on);

    engine::Handle<engine::Text> timerText;
    engine::Color normalColor{1, 1, 1, 1};
    std::string clockSprite;
    engine::Color clockColor{1, 1, 1, 1};
    bool warning = false;
};

}  // namespace game
