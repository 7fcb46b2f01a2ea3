#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// The wall clock. Only the main loop reads it, to size a window's unscaled frame step; game
// code reads Time (and Stopwatch) instead. Tests inject a fake.
class Clock {
public:
    // Seconds since an arbitrary origin, monotonic.
    static double Now();
    // Replaces the clock; pass nullptr for the system's steady clock.
    static void Set(std::function<double()> now);
};

// Frame time, as the main loop advances it. Every component reads the same values during a frame.
class Time {
public:
    // Seconds of scaled game time since the last frame (0 while the time scale is 0).
    static inline float deltaTime = 0.0f;
    // Seconds of real time since the last frame, ignoring the time scale.
    static inline float unscaledDeltaTime = 0.0f;
    // Scaled seconds since the game started.
    static inline double time = 0.0;
    // Unscaled seconds since the game started: the runtime's unscaled clock, the sum of the
    // main loop's steps (real time in a window, fixed steps headless or replaying).
    static inline double unscaledTime = 0.0;
    // Multiplies the game's time; 0 pauses scaled waits, physics and countdowns.
    static inline float timeScale = 1.0f;
    // Seconds of scaled time per physics step.
    static inline float fixedDeltaTime = 0.02f;
    // Scaled seconds at the current physics step.
    static inline double fixedTime = 0.0;
    static inline int64_t frameCount = 0;
    // True while the engine runs fixed steps; deltaTime then reads fixedDeltaTime.
    static inline bool inFixedTimeStep = false;

    // Unscaled seconds since the game started (unscaledTime).
    static float realtimeSinceStartup();

    // Advances the frame clocks by an unscaled step. Called by the main loop only. A frozen
    // frame keeps the game's clocks (time, unscaledTime) where they are and reads deltaTime 0;
    // unscaledDeltaTime still reads the step.
    static void BeginFrame(float unscaledStep, bool frozen = false);
    // Puts every value back to its start (a new game in tests).
    static void Reset();
};

}  // namespace engine
