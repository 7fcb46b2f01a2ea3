/*
 * Shows a running stopwatch on a label, counting up or, with showTimeLeft, down to the score
 * manager's limit. Start remembers the normal look of label and icon, then starts the stopwatch
 * and a routine that redraws the label every 0.1 s. Each redraw reads the stopwatch afresh, so the
 * refresh rate does not affect the time measured.
 */
#include "game/scoring/timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/scoring/score_manager.h"
#include "game/shell/accessibility.h"

namespace game {

GB_REGISTER_COMPONENT(Timer);

std::string Timer::Format(int minutes, int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

std::string Timer::FormatTimeLeft(double elapsed, double limit) {
    const double left = limit - elapsed;
    if (left >= 0.0) {
        // Rounding up keeps the last second at 1 until it is over: 300 s limit and 48.3 s elapsed
        // leave 251.7, shown as 252 s or "04:12". The 1e-9 keeps a tiny floating-point excess over
        // a whole number from adding a second.
        const int whole = static_cast<int>(std::ceil(left - 1e-9));
        return Format(whole / 60 % 60, whole % 60);
    }
    // Overtime rounds down, so 3.7 s past the limit gives "+00:03" and the first second past it
    // reads "+00:00".
    const int over = static_cast<int>(std::floor(-left));
    return "+" + Format(over / 60 % 60, over % 60);
}

std::optional<double> Timer::SecondsLeft() const {
    const ScoreManager* score = ScoreManager::instance();
    // The limit belongs to the timer the score manager refers to; another Timer in the scene gets
    // nullopt and counts up.
    if (!score || score->timer.Get() != this) return std::nullopt;
    return static_cast<double>(score->maxNumberOfSeconds) - stopWatch.TotalSeconds();
}

void Timer::Start() {
    timerText = GetComponent<engine::Text>();
    // The normal colours must be read before the first redraw, which may already put the warning
    // colour on the label.
    if (const engine::Text* label = timerText.Get()) normalColor = label->color;
    if (const engine::Image* icon = clockIcon.Get()) {
        clockSprite = icon->sprite;
        clockColor = icon->color;
    }
    StartTimer();
}

void Timer::ShowOnLabel() {
    engine::Text* label = timerText.Get();
    if (!label) return;
    const std::optional<double> left = showTimeLeft ? SecondsLeft() : std::nullopt;
    if (!left) {
        label->text = Format(stopWatch.Minutes(), stopWatch.Seconds());
        return;
    }
    const double limit = stopWatch.TotalSeconds() + *left;
    label->text = FormatTimeLeft(stopWatch.TotalSeconds(), limit);
    ShowWarning(*left <= static_cast<double>(warningSeconds));
}

void Timer::ShowWarning(bool on) {
    warning = on;
    // Picked on each call, so a change of the colour option shows at the next redraw.
    const engine::Color warn = Accessibility::Pick(PaletteRole::Warning, warningColor);
    if (engine::Text* label = timerText.Get()) {
        const engine::Color colour = on ? warn : normalColor;
        if (!(label->color == colour)) label->color = colour;
    }
    engine::Image* icon = clockIcon.Get();
    if (!icon || warningSprite.empty()) return;
    const std::string& sprite = on ? warningSprite : clockSprite;
    const engine::Color colour = on ? warn : clockColor;
    if (icon->sprite != sprite) icon->sprite = sprite;
    if (!(icon->color == colour)) icon->color = colour;
    // The clock's hands would read as a mark on the triangle: only the triangle shows.
    for (engine::Image* part : icon->sceneObject().GetComponentsInChildren<engine::Image>(true))
        if (part != icon && part->enabled() == on) part->SetEnabled(!on);
}

void Timer::StartTimer() {
    stopWatch = engine::Stopwatch();
    stopWatch.Start();
    StartRoutine(StartWatch());
}

// The label routine keeps running and redraws the halted time.
void Timer::StopTimer() { stopWatch.Stop(); }

engine::Routine Timer::StartWatch() {
    for (;;) {
        ShowOnLabel();
        co_await engine::Seconds(0.1);
    }
}

}  // namespace game
