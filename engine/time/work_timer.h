#pragma once
#include <time.h>

#include <chrono>

namespace engine {

// The real time a piece of work takes, for the cost figures a run prints. It reads the system's
// steady clock even when the frame clock is virtual (headless, replays), so nothing the game
// decides may depend on it.
class WorkTimer {
public:
    WorkTimer() : start(std::chrono::steady_clock::now()), cpuStart(ThreadCpuMs()) {}
    // Milliseconds since the timer was made.
    double ElapsedMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Milliseconds of this thread's processor time since the timer was made: the work's own
    // cost, without the time a busy machine gave other programs meanwhile.
    double ElapsedCpuMs() const { return ThreadCpuMs() - cpuStart; }

private:
    static double ThreadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }

    std::chrono::steady_clock::time_point start;
    double cpuStart;
};

}  // namespace engine
