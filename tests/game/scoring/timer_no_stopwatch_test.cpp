/*
 * Steps a countdown timer through simulated frames and checks its label, dial, pop-up, warning
 * sound and time-up event. The fixture builds a small canvas by hand, wires the timer to its dial,
 * pop-up and tweens, and puts a recording audio device in place of real sound. Tests that need a
 * running round go through StartRound, which shows the timer, waits, then starts it; after that
 * they advance time and read the widgets. Runtime, Time and the audio system are global, so the
 * fixture resets the runtime before and after each test.
 */
#include "game/scoring/timer_no_stopwatch.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"

using namespace engine;
using game::TimerNoStopwatch;

namespace {

constexpr float Frame = 1.0f / 60.0f;

class TimerNoStopwatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Runtime::Reset();
        // The audio system takes ownership of the device; the pointer kept here only reads what
        // was played.
        device = AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
        SceneObject* canvas = SceneObject::Create("Hud");
        canvas->AddComponent<Canvas>();

        SceneObject* o = SceneObject::Create("Timer", &canvas->transform());
        label = o->AddComponent<Text>();
        auto* warning = o->AddComponent<AudioSource>();
        // A clip that played by itself would make WarningPlaying true before the countdown and add
        // to the start counts.
        warning->playOnAwake = false;
        warning->clip = "Timer Warning";
        timer = o->AddComponent<TimerNoStopwatch>();
        timer->timerPosTween = o->AddComponent<TweenPosition>();
        timer->timerPosTween->duration = 0.5f;
        timer->timerPosTween->SetEnabled(false);

        SceneObject* dialObject = SceneObject::Create("Dial", &canvas->transform());
        dial = dialObject->AddComponent<Image>();
        dial->type = ImageType::Filled;
        timer->timerDial = dial;
        timer->timerTween = dialObject->AddComponent<TweenFill>();
        timer->timerTween->to = 1.0f;
        timer->timerTween->duration = 0.5f;
        timer->timerTween->SetEnabled(false);

        SceneObject* popupObject = SceneObject::Create("Popup", &canvas->transform());
        popup = popupObject->AddComponent<Text>();
        timer->moreTimePopupLabel = popup;
        timer->moreTimePopupTween = popupObject->AddComponent<TweenScale>();
        timer->moreTimePopupTween->SetEnabled(false);
        timer->onTimeUp.AddListener([this] { ++timeUps; });
        Runtime::Step(Frame);
    }
    void TearDown() override { Runtime::Reset(); }

    // Shows and starts a round of the given length, the way the arcade mode does.
    void StartRound(float seconds) {
        timer->ShowTimer(seconds);
        // 2.45 s in all, so the countdown starts after the show sequence and not in the middle of
        // it.
        Runtime::Simulate(0.5f + 0.2f + 0.4f + 1.25f + 0.1f);
        timer->StartTimer(seconds);
    }
    bool WarningPlaying() const { return device->IsActive("Timer Warning"); }

    RecordingAudioDevice* device = nullptr;
    Text* label = nullptr;
    Text* popup = nullptr;
    Image* dial = nullptr;
    TimerNoStopwatch* timer = nullptr;
    int timeUps = 0;
};

TEST_F(TimerNoStopwatchTest, PopupTextRoundsUsedSecondsUpOrShowsTheWholeRound) {
    EXPECT_EQ(TimerNoStopwatch::PopupText(12.3f, 30.0f), "+13");
    EXPECT_EQ(TimerNoStopwatch::PopupText(12.0f, 30.0f), "+12");
    EXPECT_EQ(TimerNoStopwatch::PopupText(0.0f, 30.0f), "+30");
    EXPECT_EQ(TimerNoStopwatch::PopupText(0.0f, 29.5f), "+30");
    EXPECT_EQ(TimerNoStopwatch::FormatSeconds(30.0f), "30");
    EXPECT_EQ(TimerNoStopwatch::FormatSeconds(12.5f), "12.5");
}

TEST_F(TimerNoStopwatchTest, ShowingTheTimerFillsTheDialAndShowsTheRoundLength) {
    dial->SetFillAmount(0.25f);
    timer->ShowTimer(30.0f);
    // At 0.9 s the pop-up is already written but the label is not; by 1.2 s the label has the
    // round length too.
    Runtime::Simulate(0.5f + 0.2f + 0.2f);
    EXPECT_EQ(popup->text, "+30");
    EXPECT_NE(label->text, "30");
    Runtime::Simulate(0.3f);
    EXPECT_EQ(label->text, "30");
    EXPECT_FLOAT_EQ(timer->timerTween->from, 0.25f);
    Runtime::Simulate(1.5f);
    EXPECT_NEAR(dial->fillAmount, 1.0f, 1e-4f);
    EXPECT_EQ(timer->duration(), 30.0f);
}

TEST_F(TimerNoStopwatchTest, ARoundCountsDownWarnsInTheLastFiveSecondsAndEndsOnce) {
    StartRound(30.0f);
    Runtime::Step(Frame);
    EXPECT_EQ(label->text, "30");
    // The warning starts in the first frame whose countdown step sees at most 5 s left.
    int frames = 0;
    while (!WarningPlaying() && frames++ < 40 * 60) Runtime::Step(Frame);
    // The countdown looks at the time first and adds the frame afterwards, so one frame is taken
    // back off. With the timer at 25.017 after the step, the check saw 25.0, which leaves 5.0 s.
    const float leftWhenChecked = timer->duration() - (timer->timer - Frame);
    EXPECT_LE(leftWhenChecked, 5.0f + 1e-4f);
    EXPECT_GT(leftWhenChecked + Frame, 5.0f);
    EXPECT_EQ(label->text, std::to_string(static_cast<int>(leftWhenChecked)));
    // The dial shows the share of time left: with 25 of 30 s used, about 0.167.
    EXPECT_NEAR(dial->fillAmount, 1.0f - 25.0f / 30.0f, 0.01f);
    EXPECT_EQ(timeUps, 0);

    Runtime::Simulate(5.2f);
    EXPECT_EQ(timeUps, 1);
    EXPECT_EQ(label->text, "0");
    EXPECT_TRUE(timer->isTimeUp());
    EXPECT_FALSE(WarningPlaying());

    // A finished countdown never runs again in this scene.
    timer->StartTimer(30.0f);
    Runtime::Simulate(40.0f);
    EXPECT_EQ(timeUps, 1);
    EXPECT_EQ(label->text, "0");
}

TEST_F(TimerNoStopwatchTest, TimeGivenBackStopsTheWarningAndLetsItSoundAgain) {
    StartRound(30.0f);
    Runtime::Simulate(26.0f);
    ASSERT_TRUE(WarningPlaying());
    // Giving time back lowers the elapsed count: 26 - 10 = 16, so 14 s are left and the warning
    // must stop. Ten seconds later the count is at 26 again, and the clip starts a second time.
    timer->AddTime(10.0f);
    EXPECT_NEAR(timer->timer, 16.0f, 0.05f);
    EXPECT_FALSE(WarningPlaying());
    Runtime::Simulate(10.0f);
    EXPECT_TRUE(WarningPlaying());
    EXPECT_EQ(device->StartCount("Timer Warning"), 2);

    // 4 - 10 would be negative; the elapsed count stops at 0, so a round never gains more than its
    // own length.
    timer->timer = 4.0f;
    timer->AddTime(10.0f);
    EXPECT_FLOAT_EQ(timer->timer, 0.0f);
}

TEST_F(TimerNoStopwatchTest, StoppingHoldsTheDisplayAndAPausedGameHoldsTheCount) {
    StartRound(30.0f);
    Runtime::Simulate(10.0f);
    const std::string shown = label->text;
    timer->StopTimer();
    Runtime::Simulate(5.0f);
    EXPECT_EQ(label->text, shown);
    timer->StartTimer(30.0f);  // the next round starts from 0
    Runtime::Step(Frame);
    EXPECT_EQ(label->text, "30");
    Time::timeScale = 0.0f;
    Runtime::RunFrames(120);
    EXPECT_NEAR(timer->timer, Frame, 1e-4f);
    Time::timeScale = 1.0f;
}

TEST_F(TimerNoStopwatchTest, WarningsCanBeSwitchedOff) {
    timer->dontPlayWarningSound = true;
    StartRound(10.0f);
    Runtime::Simulate(11.0f);
    EXPECT_EQ(device->StartCount("Timer Warning"), 0);
    EXPECT_EQ(timeUps, 1);
}

}  // namespace
