#pragma once
// The engine as a headless test starts it: an empty runtime, the headless backend's 1280x720
// screen, the log kept off stderr (a test that reads it opens a LogCapture) and frames of a
// fixed 1/60 s.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "tests/support/headless_runtime.h"

namespace testing_support {

// Starts and ends every test with a fresh game.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHeadlessRuntime(); }
    void TearDown() override { ResetHeadlessRuntime(); }

    // Runs frames of 1/60 s.
    static void Step(int frames = 1) { engine::Runtime::RunFrames(frames, kHeadlessFrame); }
    // Runs frames of 1/60 s until this many seconds of scaled game time have passed.
    static void Simulate(float seconds) { engine::Runtime::Simulate(seconds, kHeadlessFrame); }
};

// The same for a test run once per parameter.
template <class Param>
class HeadlessTestWithParam : public HeadlessTest, public ::testing::WithParamInterface<Param> {};

}  // namespace testing_support
