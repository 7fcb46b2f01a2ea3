#pragma once
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace testing_support {

// Seconds of one headless frame.
inline constexpr float kHeadlessFrame = 1.0f / 60.0f;

// A fresh game as the headless backend starts it: every object destroyed, time and input
// reset, the screen at 1280x720 and the log kept off stderr.
inline void ResetHeadlessRuntime() {
    engine::Log::SetEchoToStderr(false);
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::Runtime::Reset();
}

}  // namespace testing_support
