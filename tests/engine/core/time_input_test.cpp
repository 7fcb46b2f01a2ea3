#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/time/stopwatch.h"
#include "engine/time/time.h"

using namespace engine;

namespace {
class TimeInputTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override {
        Clock::Set(nullptr);
        Runtime::Reset();
    }
};
}  // namespace

TEST_F(TimeInputTest, StopwatchMeasuresTheUnscaledClockOnlyWhileRunning) {
    Runtime::Step(0.5f);
    Stopwatch watch;
    watch.Start();
    Time::timeScale = 0.0f;  // unscaled steps: no physics steps to run
    Runtime::Step(125.5f);
    EXPECT_DOUBLE_EQ(watch.TotalSeconds(), 125.5);
    EXPECT_EQ(watch.Minutes(), 2);
    EXPECT_EQ(watch.Seconds(), 5);
    EXPECT_EQ(watch.Milliseconds(), 500);
    watch.Stop();
    Runtime::Step(60.0f);
    EXPECT_DOUBLE_EQ(watch.TotalSeconds(), 125.5) << "a stopped watch does not count";
    watch.Start();
    Runtime::Step(1.0f);
    EXPECT_DOUBLE_EQ(watch.TotalSeconds(), 126.5);
    watch.Restart();
    EXPECT_DOUBLE_EQ(watch.TotalSeconds(), 0.0);
}

TEST_F(TimeInputTest, StopwatchIgnoresTheWallClockAndCountsFrameSteps) {
    // The wall clock leaps an hour per frame (a fast headless run seen from outside, or a
    // stalled window): the stopwatch counts only the steps the main loop handed the runtime.
    double wall = 0.0;
    Clock::Set([&] { return wall; });
    Stopwatch watch;
    watch.Start();
    for (int frame = 0; frame < 600; ++frame) {
        wall += 3600.0;
        Runtime::Step(1.0f / 60.0f);
    }
    EXPECT_NEAR(watch.TotalSeconds(), 600 * static_cast<double>(1.0f / 60.0f), 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 10.0f, 1e-3f);
}

TEST_F(TimeInputTest, FrameTimesScaleAndCount) {
    Time::timeScale = 0.5f;
    Runtime::Step(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
    EXPECT_EQ(Time::frameCount, 1);
    Time::timeScale = 0.0f;
    Runtime::Step(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.0f);
    EXPECT_NEAR(Time::time, 0.05, 1e-9);
    EXPECT_NEAR(Time::unscaledTime, 0.2, 1e-6);
}

TEST_F(TimeInputTest, AKeyPressedBetweenFramesIsDownForExactlyOneFrame) {
    Input::QueueKey(KeyCode::W, true);
    Input::QueueKey(KeyCode::W, false);
    Runtime::Step(1.0f / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    Runtime::Step(1.0f / 60);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W)) << "the release waits for its own frame";
    Runtime::Step(1.0f / 60);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
}

TEST_F(TimeInputTest, TouchesMoveThroughTheirPhases) {
    Input::QueueTouch(3, TouchPhase::Began, {100, 100});
    Runtime::Step(1.0f / 60);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::QueueTouch(3, TouchPhase::Moved, {110, 100});
    Input::QueueTouch(3, TouchPhase::Moved, {120, 105});
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 5}));
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::QueueTouch(3, TouchPhase::Ended, {120, 105});
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TimeInputTest, RandomIsSeedableWithInclusiveAndExclusiveRanges) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 3));
    Random::Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 3), first[static_cast<size_t>(i)]);
    for (int v : first) EXPECT_TRUE(v >= 0 && v < 3);
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        const float f = Random::Range(-1.0f, 1.0f);
        EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
    }
}

TEST_F(TimeInputTest, ADrawnSeedIsReturnedSoTheRunCanBeRepeated) {
    EXPECT_EQ(Random::SeedOrDraw(7), 7u);
    const uint64_t afterSeven = Random::NextU64();
    Random::Seed(7);
    EXPECT_EQ(Random::NextU64(), afterSeven) << "a given seed is used as it is";

    const uint64_t drawn = Random::SeedOrDraw(std::nullopt);
    const uint64_t afterDrawn = Random::NextU64();
    Random::Seed(drawn);
    EXPECT_EQ(Random::NextU64(), afterDrawn) << "the returned seed is the one the source was seeded with";
}
