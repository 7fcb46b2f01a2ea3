#include "game/scoring/timer.h"

#include <cstdio>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace game {

GB_REGISTER_COMPONENT(Timer);

std::string Timer::Format(int minutes, int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

void Timer::Start() {
    timerText = GetComponent<engine::Text>();
    StartTimer();
}

void Timer::StartTimer() {
    stopWatch = engine::Stopwatch();
    stopWatch.Start();
    StartRoutine(StartWatch());
}

void Timer::StopTimer() { stopWatch.Stop(); }

engine::Routine Timer::StartWatch() {
    for (;;) {
        if (engine::Text* label = timerText.Get()) label->text = Format(stopWatch.Minutes(), stopWatch.Seconds());
        co_await engine::Seconds(0.1);
    }
}

}  // namespace game
