/*
 * Runs the pause panel and the HUD in a small scene built by hand and checks what they do to the
 * rest of the game. A panel test typically creates the level, then the panel, steps one frame so
 * both have started, acts through input or a direct call, and steps further frames. Results are
 * read from shared state such as Time::timeScale, the level's stopwatch, AudioListener::volume and
 * PlayerPrefs, so leftovers from one case could disturb the next.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "engine/time/time.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/image.h"
#include "game/scoring/pause_panel_controller.h"
#include "game/scoring/ui_manager.h"
#include "game/shell/level_data.h"
#include "tests/game/scoring/level_fixture.h"

using namespace engine;
using game::LevelDoneData;
using game::PausePanelController;

namespace {

class PausePanelTest : public scoring_test::LevelFixture {
protected:
    // Volume and screen size are static and outlive the scene's objects. The sound test ends at
    // volume 0 and the HUD test at 2160x1200, so both are put back here.
    void TearDown() override {
        AudioListener::volume = 1.0f;
        Screen::width = 1280;
        Screen::height = 720;
        LevelFixture::TearDown();
    }
    // The HUD's pause button and the panel, which slides down from above the screen.
    PausePanelController* MakePanel() {
        // The panel is given no pointer to this button, yet it adds a listener to it, so the
        // button is built first and its name belongs to the setup.
        SceneObject* pauseButton = SceneObject::Create("PauseButtonReal");
        pauseButton->AddComponent<RectTransform>();
        pauseButton->AddComponent<Image>();
        button = pauseButton->AddComponent<Button>();
        SceneObject* o = SceneObject::Create("PausePanel");
        o->AddComponent<RectTransform>();
        auto* tween = o->AddComponent<TweenPosition>();
        tween->from = {0, 720, 0};
        tween->to = {0, 0, 0};
        tween->duration = 0.25f;
        // Starts switched off, so the slide does not play before the level is paused.
        tween->SetEnabled(false);
        auto* panel = o->AddComponent<PausePanelController>();
        SceneObject* icon = SceneObject::Create("SoundIcon", &o->transform());
        panel->audioIcon = icon->AddComponent<Image>();
        panel->soundOn = "SoundOn";
        panel->soundOff = "SoundOff";
        return panel;
    }
    Button* button = nullptr;
};

TEST_F(PausePanelTest, PausingForAMinuteLeavesTheLevelTimeAsItWas) {
    game::ScoreManager* score = MakeLevel();
    PausePanelController* panel = MakePanel();
    Runtime::Step(scoring_test::kFrame);
    // The panel has looked up the level's timer itself, which is why MakeLevel comes before
    // MakePanel.
    ASSERT_EQ(panel->timer.Get(), timer);
    Run(100.0);
    button->Press();  // the pause button reaches Pause through the listener the panel added
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(timer->stopWatch.IsRunning());
    // These 60 s pass at time scale 0: the stopwatch must not gain from them, while the 0.25 s
    // slide has ample time to end.
    Run(60.0);
    EXPECT_EQ(panel->pauseTween->value().y, 0.0f) << "the panel is down (its tween runs on real time)";
    panel->Continue();
    EXPECT_EQ(Time::timeScale, 1.0f);
    Run(7.0);
    score->CalculateScore(true);
    // 100 s before the pause plus 7 s after it make 107 s, or 1:47. Counting the paused minute as
    // well would give 167 s, or 2:47.
    EXPECT_EQ(LevelDoneData::minutes, 1);
    EXPECT_EQ(LevelDoneData::seconds, 47);
    EXPECT_NEAR(timer->stopWatch.TotalSeconds(), 107.0, 1e-6);
}

TEST_F(PausePanelTest, EscapeAndTheGamepadsStartPauseAndContinue) {
    MakeLevel();
    PausePanelController* panel = MakePanel();
    Runtime::Step(scoring_test::kFrame);
    // Holds the input down for one frame and releases it in the next, so that a second press
    // counts as a new one and not as the same press still held.
    const auto press = [](auto queue) {
        queue(true);
        Runtime::Step(scoring_test::kFrame);
        queue(false);
        Runtime::Step(scoring_test::kFrame);
    };
    const auto escape = [](bool down) { Input::QueueKey(KeyCode::Escape, down); };
    const auto start = [](bool down) { Input::QueueGamepadButton(GamepadButton::Start, down); };
    press(escape);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(timer->stopWatch.IsRunning());
    press(escape);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(timer->stopWatch.IsRunning());
    press(start);
    EXPECT_TRUE(panel->IsShown());
    press(start);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(PausePanelTest, ContinueAfterTheLevelEndedLeavesItsStopwatchStopped) {
    game::ScoreManager* score = MakeLevel();
    PausePanelController* panel = MakePanel();
    Runtime::Step(scoring_test::kFrame);
    Run(10.0);
    // The rating stops the stopwatch at 10 s. Continue normally starts it again, and doing so here
    // would leave 15 s after the run below.
    score->CalculateScore(true);
    panel->Pause();
    panel->Continue();
    Run(5.0);
    EXPECT_FALSE(timer->stopWatch.IsRunning());
    EXPECT_NEAR(timer->stopWatch.TotalSeconds(), 10.0, 1e-6);
}

TEST_F(PausePanelTest, EveryWayOutRestoresTheTimeScaleAndGoesThroughTheSceneChange) {
    SceneManager::SetBuildList({"TaskSelect", "Balloons", "Dirt1"});
    SceneManager::SetSceneBuilder([&](const std::string& name) {
        if (name != "TaskSelect") MakePanel()->inBalloonGame = name == "Balloons";
        return true;
    });
    struct Case {
        const char* level;
        void (PausePanelController::*leave)();
        const char* expected;
        int goToSky;
    };
    const Case cases[] = {{"Dirt1", &PausePanelController::Retry, "Dirt1", 0},
                          {"Dirt1", &PausePanelController::Home, "TaskSelect", 0},
                          {"Balloons", &PausePanelController::Home, "TaskSelect", 1}};
    for (const Case& c : cases) {
        // Removes any value left by an earlier case, so an unset key reads as the default 0.
        PlayerPrefs::DeleteKey("GoToSky");
        ASSERT_TRUE(SceneManager::LoadSceneNow(c.level));
        Runtime::Step(scoring_test::kFrame);
        PausePanelController* panel = FindObjectOfType<PausePanelController>();
        panel->Pause();
        (panel->*c.leave)();
        // Read before another frame runs: the call itself has to restore the scale, which is
        // static and could carry a frozen game into the next scene.
        EXPECT_EQ(Time::timeScale, 1.0f);
        Run(0.125);
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.expected);
        EXPECT_EQ(PlayerPrefs::GetInt("GoToSky", 0), c.goToSky) << c.level;
    }
}

TEST_F(PausePanelTest, TheSoundSwitchFlipsMutedAndTheMasterVolume) {
    // Stored before the panel's first frame, by the end of which the panel has applied it to the
    // volume and the icon.
    PlayerPrefs::SetInt("Muted", 1);
    PausePanelController* panel = MakePanel();
    Runtime::Step(scoring_test::kFrame);
    EXPECT_EQ(AudioListener::volume, 0.0f);
    EXPECT_EQ(panel->audioIcon->sprite, "SoundOff");
    panel->PauseMusic();
    // The default of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("Muted", -1), 0);
    EXPECT_EQ(AudioListener::volume, 1.0f);
    EXPECT_EQ(panel->audioIcon->sprite, "SoundOn");
    PlayerPrefs::Reload();  // saved at once, as a restart reads it
    EXPECT_EQ(PlayerPrefs::GetInt("Muted", -1), 0);
    panel->PauseMusic();
    EXPECT_EQ(PlayerPrefs::GetInt("Muted", -1), 1);
    EXPECT_EQ(AudioListener::volume, 0.0f);
}

TEST_F(PausePanelTest, TheHudCountsTwoToOneAsWideButNotSixteenToNine) {
    struct Case {
        int width, height;
        bool wide;
    };
    // 1440/720 is 2.0, 1280/720 about 1.78 and 2160/1200 is 1.8, so the cutoff lies above 1.78 and
    // no higher than 1.8.
    for (const Case& c : {Case{1440, 720, true}, Case{1280, 720, false}, Case{2160, 1200, true}}) {
        Runtime::Reset();
        Screen::width = c.width;
        Screen::height = c.height;
        SceneObject* left = SceneObject::Create("Left");
        SceneObject* instructions = SceneObject::Create("Instructions");
        SceneObject* score = SceneObject::Create("ScorePanel");
        SceneObject* stick = SceneObject::Create("LeftJoystick");
        auto* hud = SceneObject::Create("Hud")->AddComponent<game::UIManager>();
        hud->left = left;
        hud->instructionPanel = instructions;
        hud->scorePanel = score;
        hud->leftJoystick = stick;
        hud->timeText = SceneObject::Create("Time")->AddComponent<Text>();
        hud->percentageText = SceneObject::Create("Percent")->AddComponent<Text>();
        // Starts hidden, so finding it active after the first frame proves that the HUD turned it
        // on.
        left->SetActive(false);
        Runtime::Step(scoring_test::kFrame);
        EXPECT_EQ(hud->Is18by9(), c.wide) << c.width << "x" << c.height;
        EXPECT_EQ(left->activeSelf(), c.wide);
        EXPECT_FALSE(stick->activeSelf());
        EXPECT_FALSE(score->activeSelf());
        // Starting play hides the left object even on a wide screen and swaps the instructions for
        // the joystick.
        hud->OnLetsGo();
        EXPECT_FALSE(left->activeSelf());
        EXPECT_FALSE(instructions->activeSelf());
        EXPECT_TRUE(stick->activeSelf());
        hud->SetScore("85");
        hud->OnDone();
        EXPECT_EQ(hud->percentageText->text, "85%");
        EXPECT_EQ(hud->timeText->text, "00:00");
        EXPECT_TRUE(score->activeSelf());
        EXPECT_FALSE(stick->activeSelf());
        EXPECT_EQ(left->activeSelf(), c.wide);
    }
}

}  // namespace
