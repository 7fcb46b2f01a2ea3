#pragma once

namespace engine {

// Measures real time independent of the time scale: the runtime's unscaled clock
// (Time::unscaledTime), which is virtual when headless or replaying. It advances once per
// frame, so every reading within a frame agrees. It runs only between Start and Stop; Restart
// zeroes it and starts it again.
class Stopwatch {
public:
    void Start();
    void Stop();
    void Reset();
    void Restart();
    bool IsRunning() const { return running; }

    // Whole elapsed time in seconds.
    double TotalSeconds() const;
    double TotalMinutes() const { return TotalSeconds() / 60.0; }
    // Components of the elapsed time, as a clock shows them.
    int Minutes() const;
    int Seconds() const;
    int Milliseconds() const;

private:
    double accumulated = 0.0;
    double startedAt = 0.0;
    bool running = false;
};

}  // namespace engine
