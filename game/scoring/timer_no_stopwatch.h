#pragma once
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/tween/tween_fill.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/tween/tween_scale.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"

namespace game {

// The arcade round's countdown: whole seconds left, a dial that empties, a warning sound for
// the last five seconds, a popup with the seconds given back at each refill, and onTimeUp once
// the time has run out. Counts scaled time, so a paused game freezes it.
class TimerNoStopwatch : public engine::Component {
    GB_COMPONENT(TimerNoStopwatch, engine::Component)
public:
    // Seconds used in the current round (counts up).
    float timer = 0.0f;
    // Forward brings the timer on screen.
    engine::Handle<engine::TweenPosition> timerPosTween;
    engine::Handle<engine::Text> moreTimePopupLabel;
    // Forward shows the popup, reverse hides it.
    engine::Handle<engine::TweenScale> moreTimePopupTween;
    // Raised once when the time is up.
    engine::UIEvent<> onTimeUp;
    // Fill 1 = full time left.
    engine::Handle<engine::Image> timerDial;
    // Refills the dial.
    engine::Handle<engine::TweenFill> timerTween;
    bool dontPlayWarningSound = false;
    GB_FIELDS(timer, timerPosTween, moreTimePopupLabel, moreTimePopupTween, onTimeUp, timerDial, timerTween,
              dontPlayWarningSound)
    GB_METHODS(ShowTimer, StartTimer, StopTimer, AddTime, PlayFillUp)

    void Start() override;
    void Update() override;

    // Timed routines of this timer: run them with StartRoutine on this component (ShowTimer
    // does), so they end with it. ShowTimerRoutine sets the round's length, brings the timer
    // on screen and then runs ResetTimeRoutine.
    engine::Routine ShowTimerRoutine(float roundDuration);
    engine::Routine ResetTimeRoutine();
    // Starts ShowTimerRoutine on this timer.
    void ShowTimer(float roundDuration);
    // Refills the dial from its current fill to the fill tween's end.
    void PlayFillUp();
    // Starts counting from 0; the length comes from ShowTimerRoutine (the argument is unused).
    void StartTimer(float unusedDuration);
    // Stops counting; the display stays.
    void StopTimer();
    // Gives time back: timer = max(timer - time, 0); re-arms the warning when more than five
    // seconds are left again.
    void AddTime(float time);

    float duration() const { return roundDuration; }
    bool timerStarted() const { return timerStart; }
    bool isTimeUp() const { return timeUp; }

    // The popup text for a refill: "+" and the smallest whole number not below used seconds
    // (when above 0), else not below the round's length.
    static std::string PopupText(float usedSeconds, float roundDuration);
    // A length as the label shows it ("30", "12.5").
    static std::string FormatSeconds(float seconds);

private:
    void SetLabel(const std::string& text);

    engine::Handle<engine::Text> timerText;
    float roundDuration = 0.0f;
    bool timerStart = false;
    bool playedWarningSound = false;
    engine::Handle<engine::AudioSource> audioSource;
    bool timeUp = false;
};

}  // namespace game
