// The Options screen's Controls tab and the pause panel's way into it, on the real Dirt1 scene
// driven through the input layer: rebinding a key and a gamepad input moves the machine with
// the new input and no longer with the old one; the stick tuning shapes what the rig receives;
// bad stored bindings fall back with a warning; Options opens over the paused level and comes
// back to the pause panel with the level still paused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/io/player_prefs.h"
#include "engine/reflect/prefab_library.h"
#include "engine/time/time.h"
#include "engine/ui/events/navigation_scope.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text.h"
#include "game/excavator/controls_help.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/localization/game_texts.h"
#include "game/scoring/pause_panel_controller.h"
#include "game/shell/control_bindings.h"
#include "game/shell/game_options.h"
#include "game/shell/options_screen.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

using namespace engine;
using game::ControlBindings;
using game::MotionDirection;

namespace {

constexpr const char* kOptions = "LevelHud/OptionsScreen/Screen/Panel/";

class OptionsControlsTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(Content::Install());
        game::GameTexts::Install();
        game::GameTexts::SetLanguage(game::GameTexts::Language::ENGLISH, false);
    }
    void TearDown() override {
        game::GameOptions::ResetToDefaults();
        Time::timeScale = 1.0f;
        HeadlessTest::TearDown();
        PrefabLibrary::Clear();
    }

    // Dirt1 with a scheme (0 Simple, 1 Realistic), its first frame run.
    void OpenDirt1(int controls = 0) {
        PlayerPrefs::SetInt("Controls", controls);
        PlayerPrefs::SetInt("ControlsSAEISO", 0);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Dirt1"));
        Step();
        rig = game::ExcavatorAnimatorController::instance();
        ASSERT_NE(rig, nullptr);
        auto panels = FindObjectsOfType<game::PausePanelController>();
        ASSERT_FALSE(panels.empty());
        pause = panels.front();
        ASSERT_NE(pause->optionsScreen.Get(), nullptr) << "the level's HUD places the Options screen";
        options = pause->optionsScreen.Get();
    }

    static Button* Find(const std::string& path) {
        SceneObject* o = SceneObject::Find(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    void Press(const std::string& pathInOptions) {
        Button* b = Find(kOptions + pathInOptions);
        ASSERT_NE(b, nullptr) << pathInOptions;
        b->Press();
    }
    void Tap(KeyCode key) {
        Input::QueueKey(key, true);
        Step();
        Input::QueueKey(key, false);
        Step();
    }
    void TapPad(GamepadButton button) {
        Input::QueueGamepadButton(button, true);
        Step();
        Input::QueueGamepadButton(button, false);
        Step();
    }
    // What the rig reads from its joysticks (their dead-zoned axes, through its own handles).
    float LeftX() const { return rig->leftJoyStickController->X(); }
    float LeftY() const { return rig->leftJoyStickController->Y(); }
    float RightX() const { return rig->rightJoyStickController->X(); }
    float RightY() const { return rig->rightJoyStickController->Y(); }
    std::string Message() const { return options->bindingMessage ? options->bindingMessage->text : ""; }

    // How far a channel moves while a key is held for frames frames.
    float MoveWithKey(game::AnimationValues& channel, KeyCode key, int frames = 20) {
        const float before = channel.NormalizedTime();
        Input::QueueKey(key, true);
        Runtime::RunFrames(frames);
        Input::QueueKey(key, false);
        Runtime::RunFrames(3);
        return channel.NormalizedTime() - before;
    }
    float MoveWithPadButton(game::AnimationValues& channel, GamepadButton button, int frames = 20) {
        const float before = channel.NormalizedTime();
        Input::QueueGamepadButton(button, true);
        Runtime::RunFrames(frames);
        Input::QueueGamepadButton(button, false);
        Runtime::RunFrames(3);
        return channel.NormalizedTime() - before;
    }
    float MoveWithPadAxis(game::AnimationValues& channel, GamepadAxis axis, float value, int frames = 20) {
        const float before = channel.NormalizedTime();
        Input::QueueGamepadAxis(axis, value);
        Runtime::RunFrames(frames);
        Input::QueueGamepadAxis(axis, 0.0f);
        Runtime::RunFrames(3);
        return channel.NormalizedTime() - before;
    }

    testing_support::FreshDataFolder data;
    game::ExcavatorAnimatorController* rig = nullptr;
    game::PausePanelController* pause = nullptr;
    game::OptionsScreen* options = nullptr;
};

// Rebound over the paused level through the Controls tab's buttons, then played: the left
// joystick's up (the stick and bucket in the Simple scheme) moves with K and no longer with T;
// the right joystick's up (the boom) with the gamepad's Y and no longer with its right stick;
// the controls help names the new inputs.
TEST_F(OptionsControlsTest, ARemappedKeyAndGamepadButtonDriveTheMachineAndTheOldOnesNoLonger) {
    OpenDirt1();
    Input::QueueGamepadConnected(true);
    Step();
    // Before: T and the right stick drive their channels.
    ASSERT_GT(std::abs(MoveWithKey(rig->stickAndBucket, KeyCode::T)), 0.01f);
    ASSERT_GT(std::abs(MoveWithPadAxis(rig->boom, GamepadAxis::RightY, 1.0f)), 0.01f);

    pause->Pause();
    pause->OpenOptions();
    ASSERT_TRUE(options->IsShown());
    Press("Tabs/Tab1/Face");
    Press("Pages/Controls/Bindings/LeftUp/Key/Face");
    ASSERT_TRUE(options->IsCapturing());
    Step();
    Tap(KeyCode::K);
    EXPECT_FALSE(options->IsCapturing());
    EXPECT_EQ(options->keyLabels[0]->text, "K");
    Press("Pages/Controls/Bindings/RightUp/Pad/Face");
    Step();
    TapPad(GamepadButton::Y);
    EXPECT_FALSE(options->IsCapturing());
    EXPECT_EQ(options->padLabels[4]->text, "Y");
    // The controls help names the inputs as bound, in the player's language.
    EXPECT_NE(game::ControlsHelp::KeyboardLines(0, 0).find("K / G   STICK + BUCKET"), std::string::npos)
        << game::ControlsHelp::KeyboardLines(0, 0);
    EXPECT_NE(game::ControlsHelp::GamepadLines(0, 0).find("Y / R stick ↓   BOOM"), std::string::npos)
        << game::ControlsHelp::GamepadLines(0, 0);
    game::GameTexts::SetLanguage(game::GameTexts::Language::SPANISH, false);
    EXPECT_NE(game::ControlsHelp::KeyboardLines(0, 0).find("K / G   BRAZO + CUCHARÓN"), std::string::npos)
        << game::ControlsHelp::KeyboardLines(0, 0);
    game::GameTexts::SetLanguage(game::GameTexts::Language::ENGLISH, false);
    Tap(KeyCode::Escape);  // Back to the pause panel
    ASSERT_FALSE(options->IsShown());
    Tap(KeyCode::Escape);  // and on with the level
    ASSERT_FALSE(pause->IsShown());
    ASSERT_EQ(Time::timeScale, 1.0f);

    EXPECT_EQ(MoveWithKey(rig->stickAndBucket, KeyCode::T), 0.0f) << "T no longer drives anything";
    EXPECT_GT(std::abs(MoveWithKey(rig->stickAndBucket, KeyCode::K)), 0.01f);
    EXPECT_EQ(MoveWithPadAxis(rig->boom, GamepadAxis::RightY, 1.0f), 0.0f) << "the right stick's up is unbound";
    EXPECT_GT(std::abs(MoveWithPadButton(rig->boom, GamepadButton::Y)), 0.01f);
    // The other half of the axis keeps its binding: the boom still goes down with the stick.
    EXPECT_GT(std::abs(MoveWithPadAxis(rig->boom, GamepadAxis::RightY, -1.0f)), 0.01f);
}

// A key another direction uses swaps with it; keys and buttons the menus need are refused and
// the wait goes on until Esc ends it.
TEST_F(OptionsControlsTest, AKeyInUseIsSwappedAndAMenuKeyIsRefused) {
    OpenDirt1();
    options->Show();
    options->ShowTab(1);
    options->CaptureKey(static_cast<int>(MotionDirection::LeftUp));
    Step();
    Tap(KeyCode::G);  // the left joystick's down
    EXPECT_EQ(ControlBindings::Key(MotionDirection::LeftUp), KeyCode::G);
    EXPECT_EQ(ControlBindings::Key(MotionDirection::LeftDown), KeyCode::T);
    EXPECT_EQ(Message(), "Swapped with\nLeft stick down");
    EXPECT_EQ(options->keyLabels[1]->text, "T");

    options->CaptureKey(static_cast<int>(MotionDirection::RightLeft));
    Step();
    Tap(KeyCode::F1);
    EXPECT_TRUE(options->IsCapturing()) << "a refused key leaves the wait open";
    EXPECT_NE(Message().find("kept for the menus"), std::string::npos) << Message();
    Tap(KeyCode::Escape);
    EXPECT_FALSE(options->IsCapturing());
    EXPECT_TRUE(options->IsShown()) << "Esc ended the wait, not the screen";
    EXPECT_EQ(ControlBindings::Key(MotionDirection::RightLeft), KeyCode::LeftArrow);

    Input::QueueGamepadConnected(true);
    options->CapturePad(static_cast<int>(MotionDirection::LeftRight));
    Step();
    TapPad(GamepadButton::Start);
    EXPECT_TRUE(options->IsCapturing());
    TapPad(GamepadButton::Back);  // a gamepad's own way out of its wait
    EXPECT_FALSE(options->IsCapturing());
    EXPECT_EQ(ControlBindings::Pad(MotionDirection::LeftRight), PadBinding::AxisPositive(GamepadAxis::LeftX));
}

// Each bad stored value warns, naming its key, and only that setting takes its default.
TEST_F(OptionsControlsTest, CorruptStoredBindingsWarnAndFallBackOneByOne) {
    struct Case {
        const char* key;
        const char* stored;  // a string; "#n" stores the number n
    };
    const std::vector<Case> cases = {
        {"Bind.LeftUp.Key", "NotAKey"}, {"Bind.LeftLeft.Key", "Escape"}, {"Bind.RightDown.Pad", "LeftY*"},
        {"Bind.RightUp.Pad", "Start"},  {"StickDeadZone", "#3"},         {"StickSensitivity", "fast"},
        {"Invert.LeftX", "#7"},
    };
    for (const Case& c : cases) {
        if (c.stored[0] == '#')
            PlayerPrefs::SetFloat(c.key, std::stof(c.stored + 1));
        else
            PlayerPrefs::SetString(c.key, c.stored);
    }
    PlayerPrefs::SetString("Bind.RightRight.Key", "D");  // a good one beside them
    LogCapture log;
    ControlBindings::LoadStored();
    for (const Case& c : cases) {
        bool warned = false;
        for (const LogLine& line : log.Lines())
            warned |= line.level == LogLevel::Warning &&
                      line.text.find(std::string("\"") + c.key + "\"") != std::string::npos;
        EXPECT_TRUE(warned) << c.key << " = " << c.stored;
    }
    EXPECT_EQ(ControlBindings::Key(MotionDirection::LeftUp), KeyCode::T);
    EXPECT_EQ(ControlBindings::Key(MotionDirection::LeftLeft), KeyCode::F);
    EXPECT_EQ(ControlBindings::Pad(MotionDirection::RightDown), PadBinding::AxisNegative(GamepadAxis::RightY));
    EXPECT_EQ(ControlBindings::Pad(MotionDirection::RightUp), PadBinding::AxisPositive(GamepadAxis::RightY));
    EXPECT_FLOAT_EQ(ControlBindings::DeadZone(), 0.0f);
    EXPECT_FLOAT_EQ(ControlBindings::Sensitivity(), 1.0f);
    EXPECT_FALSE(ControlBindings::Inverted(0));
    EXPECT_EQ(ControlBindings::Key(MotionDirection::RightRight), KeyCode::D) << "a good binding beside bad ones holds";
}

// What the rig receives from a gamepad's sticks (or a key) through the player's dead zone,
// sensitivity, invert switches and stick swap. Realistic, so the right joystick keeps its X.
TEST_F(OptionsControlsTest, DeadZoneSensitivityInvertAndSwapShapeWhatTheRigReceives) {
    OpenDirt1(1);
    Input::QueueGamepadConnected(true);
    struct Case {
        const char* what;
        float deadZone, sensitivity;
        bool invert[4];
        bool swap;
        Vector2 padLeft, padRight;
        KeyCode key;  // held besides, or None
        Vector2 rigLeft, rigRight;
    };
    const Case cases[] = {
        {"as it comes", 0, 1, {}, false, {0.5f, 0}, {0, -0.7f}, KeyCode::None, {0.5f, 0}, {0, -0.7f}},
        {"inside the dead zone", 0.2f, 1, {}, false, {0.15f, 0}, {}, KeyCode::None, {0, 0}, {0, 0}},
        {"past the dead zone, stretched", 0.2f, 1, {}, false, {0.6f, 0}, {}, KeyCode::None, {0.5f, 0}, {0, 0}},
        {"twice as sensitive", 0, 2, {}, false, {0, 0.3f}, {}, KeyCode::None, {0, 0.6f}, {0, 0}},
        {"twice, limited to full", 0, 2, {}, false, {0.8f, 0}, {}, KeyCode::None, {1, 0}, {0, 0}},
        {"half as sensitive", 0, 0.5f, {}, false, {0, 0}, {0.8f, 0}, KeyCode::None, {0, 0}, {0.4f, 0}},
        {"a key, half as sensitive", 0, 0.5f, {}, false, {}, {}, KeyCode::H, {0.5f, 0}, {0, 0}},
        {"left Y inverted",
         0,
         1,
         {false, true, false, false},
         false,
         {0.5f, 0.5f},
         {},
         KeyCode::None,
         {0.5f, -0.5f},
         {0, 0}},
        {"right X inverted",
         0,
         1,
         {false, false, true, false},
         false,
         {0.5f, 0},
         {0.5f, 0.4f},
         KeyCode::None,
         {0.5f, 0},
         {-0.5f, 0.4f}},
        {"sticks swapped", 0, 1, {}, true, {0.5f, 0}, {0, 0.6f}, KeyCode::None, {0, 0.6f}, {0.5f, 0}},
        {"swapped: the receiving joystick's invert",
         0,
         1,
         {true, false, false, false},
         true,
         {},
         {0.4f, 0},
         KeyCode::None,
         {-0.4f, 0},
         {0, 0}},
    };
    for (const Case& c : cases) {
        ControlBindings::SetDeadZone(c.deadZone);
        ControlBindings::SetSensitivity(c.sensitivity);
        for (int axis = 0; axis < 4; ++axis) ControlBindings::SetInverted(axis, c.invert[axis]);
        ControlBindings::SetSwapped(c.swap);
        Input::QueueGamepadAxis(GamepadAxis::LeftX, c.padLeft.x);
        Input::QueueGamepadAxis(GamepadAxis::LeftY, c.padLeft.y);
        Input::QueueGamepadAxis(GamepadAxis::RightX, c.padRight.x);
        Input::QueueGamepadAxis(GamepadAxis::RightY, c.padRight.y);
        if (c.key != KeyCode::None) Input::QueueKey(c.key, true);
        Step();
        EXPECT_NEAR(LeftX(), c.rigLeft.x, 1e-4f) << c.what;
        EXPECT_NEAR(LeftY(), c.rigLeft.y, 1e-4f) << c.what;
        EXPECT_NEAR(RightX(), c.rigRight.x, 1e-4f) << c.what;
        EXPECT_NEAR(RightY(), c.rigRight.y, 1e-4f) << c.what;
        for (GamepadAxis axis : {GamepadAxis::LeftX, GamepadAxis::LeftY, GamepadAxis::RightX, GamepadAxis::RightY})
            Input::QueueGamepadAxis(axis, 0.0f);
        if (c.key != KeyCode::None) Input::QueueKey(c.key, false);
        Step(2);
        EXPECT_EQ(LeftX(), 0.0f) << c.what << ": released";
    }
}

// The pause panel's OPTIONS opens the screen over the paused level, by keys alone: the level
// stays paused meanwhile, the gamepad's B (Back) returns to the pause panel still paused, and the
// choices made there (an invert switch, the pattern) hold once the level goes on.
TEST_F(OptionsControlsTest, ThePausePanelOpensOptionsAndComesBackPaused) {
    OpenDirt1();
    Tap(KeyCode::Escape);
    ASSERT_TRUE(pause->IsShown());
    ASSERT_EQ(Time::timeScale, 0.0f);
    Step(30);  // the panel slides in
    // Continue, Start over, Levels, Options: three steps down from the first button.
    for (int i = 0; i < 3; ++i) Tap(KeyCode::DownArrow);
    NavigationScope* panelScope = NavigationScope::Top();
    ASSERT_NE(panelScope, nullptr);
    ASSERT_NE(panelScope->Focused(), nullptr);
    EXPECT_EQ(panelScope->Focused()->sceneObject().name, "OptionsButton");
    Tap(KeyCode::Return);
    ASSERT_TRUE(options->IsShown());
    EXPECT_EQ(NavigationScope::Top(), options->navigation.Get()) << "the screen over the panel takes the keys";
    EXPECT_NE(SceneObject::Find("LevelHud/OptionsScreen/Screen/Panel/Done"), nullptr);
    EXPECT_EQ(SceneObject::Find("LevelHud/OptionsScreen/Screen/Panel/Credits"), nullptr)
        << "the credits stay on the main menu";

    const float swing = rig->rotate.NormalizedTime();
    Step(60);
    EXPECT_EQ(Time::timeScale, 0.0f) << "the level stays paused under Options";
    EXPECT_TRUE(pause->IsShown());
    // Tab over to the Controls tab and switch the left joystick's Y round, by keys.
    Tap(KeyCode::Tab);  // General -> Controls
    Tap(KeyCode::Return);
    EXPECT_EQ(options->CurrentTab(), 1);
    Press("Pages/Controls/Invert/Axis1/Face");
    EXPECT_TRUE(ControlBindings::Inverted(1));
    // The machine was built for its scheme: over a level the scheme stays as it is (the pattern
    // changes at once).
    Press("Pages/Controls/Scheme/Choice1/Face");
    EXPECT_EQ(PlayerPrefs::GetInt("Controls", 0), 0);
    EXPECT_EQ(Message(), "The scheme changes from the main menu.");
    PlayerPrefs::SetInt("Controls", 1);  // as if the level had started Realistic
    Press("Reset/Face");
    EXPECT_EQ(PlayerPrefs::GetInt("Controls", 0), 1) << "a reset over the level keeps the level's scheme";
    PlayerPrefs::SetInt("Controls", 0);
    EXPECT_FALSE(ControlBindings::Inverted(1)) << "and resets everything else";
    Press("Pages/Controls/Invert/Axis1/Face");
    Press("Pages/Controls/Pattern/Choice1/Face");  // ISO: the left joystick's Y works the boom

    Input::QueueGamepadConnected(true);
    TapPad(GamepadButton::B);  // a gamepad's Back
    EXPECT_FALSE(options->IsShown());
    EXPECT_TRUE(pause->IsShown()) << "Back returns to the pause panel";
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(NavigationScope::Top(), panelScope);
    EXPECT_EQ(rig->rotate.NormalizedTime(), swing);

    Tap(KeyCode::Escape);
    EXPECT_FALSE(pause->IsShown());
    EXPECT_EQ(Time::timeScale, 1.0f);
    Input::QueueKey(KeyCode::T, true);  // the left joystick's up, now inverted
    Step();
    EXPECT_NEAR(LeftY(), -1.0f, 1e-4f);
    Input::QueueKey(KeyCode::T, false);
    Step();
    EXPECT_GT(std::abs(MoveWithKey(rig->boom, KeyCode::T)), 0.01f) << "the pattern chosen over the level holds at once";

    // The gamepad's Start pauses again and its B goes on with the level.
    TapPad(GamepadButton::Start);
    ASSERT_TRUE(pause->IsShown());
    TapPad(GamepadButton::B);
    EXPECT_FALSE(pause->IsShown());
    EXPECT_EQ(Time::timeScale, 1.0f);
}

}  // namespace
