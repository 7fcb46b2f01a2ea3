/*
 * Pairs a replaceable wall clock, which falls back to the system's steady clock while no function
 * is set, with the frame clocks that BeginFrame advances and Reset returns to their starting
 * values.
 */
#include "engine/time/time.h"

#include <chrono>

namespace engine {
namespace {

std::function<double()>& ClockFunction() {
    static std::function<double()> now;
    return now;
}

double SteadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

double Clock::Now() {
    auto& now = ClockFunction();
    return now ? now() : SteadyNow();
}

void Clock::Set(std::function<double()> now) { ClockFunction() = std::move(now); }

float Time::realtimeSinceStartup() { return static_cast<float>(unscaledTime); }

void Time::BeginFrame(float unscaledStep, bool frozen) {
    unscaledDeltaTime = unscaledStep;
    // A step of 0.02 at time scale 0.5 adds 0.01 to time and 0.02 to unscaledTime; frozen adds
    // nothing to either.
    deltaTime = frozen ? 0.0f : unscaledStep * timeScale;
    if (!frozen) unscaledTime += unscaledStep;
    time += deltaTime;
    ++frameCount;
}

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    time = 0.0;
    unscaledTime = 0.0;
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    fixedTime = 0.0;
    frameCount = 0;
    inFixedTimeStep = false;
}

}  // namespace engine
