#include "engine/time/stopwatch.h"

#include <cmath>

#include "engine/time/time.h"

namespace engine {

void Stopwatch::Start() {
    if (running) return;
    startedAt = Clock::Now();
    running = true;
}

void Stopwatch::Stop() {
    if (!running) return;
    accumulated += Clock::Now() - startedAt;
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

double Stopwatch::TotalSeconds() const { return accumulated + (running ? Clock::Now() - startedAt : 0.0); }

int Stopwatch::Minutes() const { return static_cast<int>(std::floor(TotalSeconds() / 60.0)) % 60; }
int Stopwatch::Seconds() const { return static_cast<int>(std::floor(TotalSeconds())) % 60; }
int Stopwatch::Milliseconds() const { return static_cast<int>(std::floor(TotalSeconds() * 1000.0)) % 1000; }

}  // namespace engine
