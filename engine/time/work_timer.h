#pragma once
#include <chrono>

namespace engine {

// The real time a piece of work takes, for the cost figures a run prints. It reads the system's
// steady clock even when the frame clock is virtual (headless, replays), so nothing the game
// decides may depend on it.
class WorkTimer {
public:
    WorkTimer() : start(std::chrono::steady_clock::now()) {}
    // Milliseconds since the timer was made.
    double ElapsedMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::chrono::steady_clock::time_point start;
};

}  // namespace engine
