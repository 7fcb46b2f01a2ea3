/*
 * Counts a round up in timer and shows what is left of roundDuration on the label and dial.
 * ShowTimer sets the length, brings the timer on screen and plays the refill; StartTimer begins
 * the count, which Update advances each frame. The length must be set before counting starts,
 * since it is 0 at first and the round would end almost at once.
 */
#include "game/scoring/timer_no_stopwatch.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"

namespace game {

GB_REGISTER_COMPONENT(TimerNoStopwatch);

std::string TimerNoStopwatch::FormatSeconds(float seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

std::string TimerNoStopwatch::PopupText(float usedSeconds, float roundDuration) {
    // With 12.3 s used the popup reads "+13"; with 0 used and a 30 s round it reads "+30".
    const float shown = usedSeconds > 0.0f ? std::ceil(usedSeconds) : std::ceil(roundDuration);
    return "+" + std::to_string(static_cast<long long>(shown));
}

void TimerNoStopwatch::Start() {
    timerText = GetComponent<engine::Text>();
    audioSource = GetComponent<engine::AudioSource>();
}

void TimerNoStopwatch::SetLabel(const std::string& text) {
    if (engine::Text* label = timerText.Get()) label->text = text;
}

void TimerNoStopwatch::Update() {
    if (!timerStart || timeUp) return;
    if (timer > roundDuration) {
        if (engine::AudioSource* warning = audioSource.Get()) warning->Stop();
        // Counting is off before the listeners run, so they find timerStarted() false.
        timerStart = false;
        onTimeUp.Invoke();
        SetLabel("0");
        timeUp = true;
    } else {
        const float left = roundDuration - timer;
        // Rounds down: 0.5 s into a 30 s round the label reads 29. The dial is exact, so 7.5 s
        // used leaves a fill of 0.75.
        SetLabel(std::to_string(static_cast<long long>(std::floor(left))));
        if (engine::Image* dial = timerDial.Get())
            dial->SetFillAmount(roundDuration > 0.0f ? 1.0f - timer / roundDuration : 0.0f);
        // playedWarningSound limits this to one start; without it Play would be called on each
        // frame of the last five seconds.
        if (!dontPlayWarningSound && left <= 5.0f && !playedWarningSound) {
            if (engine::AudioSource* warning = audioSource.Get()) warning->Play();
            playedWarningSound = true;
        }
    }
    // Added after drawing, so the first frame after StartTimer shows the full length.
    timer += engine::Time::deltaTime;
}

void TimerNoStopwatch::ShowTimer(float length) { StartRoutine(ShowTimerRoutine(length)); }

engine::Routine TimerNoStopwatch::ShowTimerRoutine(float length) {
    roundDuration = length;
    float tweenLength = 0.0f;
    if (engine::TweenPosition* tween = timerPosTween.Get()) {
        tween->PlayForward();
        tweenLength = tween->duration;
    }
    co_await engine::Seconds(tweenLength + 0.2);
    co_await ResetTimeRoutine();
}

engine::Routine TimerNoStopwatch::ResetTimeRoutine() {
    // timer still holds the seconds used so far; StartTimer sets it to 0, so calling that first
    // would make the popup show the whole round length.
    if (engine::Text* popup = moreTimePopupLabel.Get()) popup->text = PopupText(timer, roundDuration);
    if (engine::TweenScale* tween = moreTimePopupTween.Get()) tween->PlayForward();
    co_await engine::Seconds(0.4);
    SetLabel(FormatSeconds(roundDuration));
    PlayFillUp();
    co_await engine::Seconds(1.25);
    if (engine::TweenScale* tween = moreTimePopupTween.Get()) tween->PlayReverse();
}

void TimerNoStopwatch::PlayFillUp() {
    engine::TweenFill* tween = timerTween.Get();
    if (!tween) return;
    // Starting from the current fill keeps the dial from jumping when the refill begins.
    if (engine::Image* dial = timerDial.Get()) tween->from = dial->fillAmount;
    tween->SetForward();
    tween->ResetToBeginning();
    tween->PlayForward();
}

void TimerNoStopwatch::StartTimer(float) {
    timer = 0.0f;
    timerStart = true;
}

void TimerNoStopwatch::StopTimer() { timerStart = false; }

void TimerNoStopwatch::AddTime(float time) {
    // Time given back can't exceed the time used: 25 s given at timer 20 leaves timer at 0, not
    // -5.
    timer = std::max(timer - time, 0.0f);
    engine::AudioSource* warning = audioSource.Get();
    // In a 30 s round at timer 27, AddTime(10) leaves 13 s, so a warning still playing stops and
    // can sound again later.
    if (!dontPlayWarningSound && roundDuration - timer > 5.0f && warning && warning->isPlaying()) {
        warning->Stop();
        playedWarningSound = false;
    }
}

}  // namespace game
