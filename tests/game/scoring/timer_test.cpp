#include "game/scoring/timer.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "engine/ui/widgets/text.h"

using namespace engine;
using game::Timer;

namespace {

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Runtime::Reset();
        now = 100.0;
        Clock::Set([this] { return now; });
        SceneObject* o = SceneObject::Create("TimeLabel");
        label = o->AddComponent<Text>();
        timer = o->AddComponent<Timer>();
        Runtime::Step(0.0625f);  // starts the stopwatch at the current real time
    }
    void TearDown() override {
        Runtime::Reset();
        Clock::Set(nullptr);
        Time::timeScale = 1.0f;
    }
    // Real and game time move together, a sixteenth of a second at a time (exact in binary).
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.0625) {
            now += 0.0625;
            Runtime::Step(0.0625f);
        }
    }

    double now = 0.0;
    Text* label = nullptr;
    Timer* timer = nullptr;
};

TEST_F(TimerTest, FormatShowsTwoDigitMinutesAndSeconds) {
    EXPECT_EQ(Timer::Format(4, 9), "04:09");
    EXPECT_EQ(Timer::Format(0, 0), "00:00");
    EXPECT_EQ(Timer::Format(59, 59), "59:59");
}

TEST_F(TimerTest, TheLabelFollowsTheStopwatchAndDropsTheHours) {
    Run(65.125);
    EXPECT_EQ(label->text, "01:05");
    EXPECT_TRUE(timer->stopWatch.IsRunning());
    // One long unscaled frame to a quarter second before the hour (time scale 0: no physics
    // steps to catch up), then let the label catch up.
    Time::timeScale = 0.0f;
    Runtime::Step(static_cast<float>(3600.0 - 65.125 - 0.25));
    Time::timeScale = 1.0f;
    Run(0.5);
    EXPECT_EQ(label->text, "00:00");
}

TEST_F(TimerTest, StoppingKeepsTheStoppedTimeAndRealTimeIgnoresTheTimeScale) {
    Run(10.0);
    Time::timeScale = 0.5f;
    Run(10.0);  // the stopwatch counts real seconds, not the slowed game time
    EXPECT_NEAR(timer->stopWatch.TotalSeconds(), 20.0, 0.1);
    timer->StopTimer();
    Time::timeScale = 1.0f;
    Run(30.0);
    EXPECT_EQ(label->text, "00:20");
    EXPECT_FALSE(timer->stopWatch.IsRunning());
}

TEST_F(TimerTest, APausedGameFreezesTheLabelButNotAStopwatchLeftRunning) {
    Run(5.0);
    Time::timeScale = 0.0f;
    Run(10.0);
    EXPECT_EQ(label->text, "00:05");
    Time::timeScale = 1.0f;
    Run(0.25);
    EXPECT_EQ(label->text, "00:15");
}

}  // namespace
