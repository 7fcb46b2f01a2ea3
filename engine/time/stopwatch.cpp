// The stopwatch reads the runtime's unscaled clock (Time::unscaledTime), never the wall clock:
// in a window that is the real time between frames, headless or replaying it is the virtual
// clock of fixed steps, so a time limit means the same in both and a run repeats exactly.
#include "engine/time/stopwatch.h"

#include <cmath>

#include "engine/time/time.h"

namespace engine {

void Stopwatch::Start() {
    if (running) return;
    startedAt = Time::unscaledTime;
    running = true;
}

void Stopwatch::Stop() {
    if (!running) return;
    accumulated += Time::unscaledTime - startedAt;
    running = false;
}

void Stopwatch::Reset() {
    accumulated = 0.0;
    running = false;
}

void Stopwatch::Restart() {
    Reset();
    Start();
}

double Stopwatch::TotalSeconds() const { return accumulated + (running ? Time::unscaledTime - startedAt : 0.0); }

int Stopwatch::Minutes() const { return static_cast<int>(std::floor(TotalSeconds() / 60.0)) % 60; }
int Stopwatch::Seconds() const { return static_cast<int>(std::floor(TotalSeconds())) % 60; }
int Stopwatch::Milliseconds() const { return static_cast<int>(std::floor(TotalSeconds() * 1000.0)) % 1000; }

}  // namespace engine
