// Bindings as data: the stored names of keys and gamepad inputs, a stick read from its bound
// inputs, and the wait for the player's next gamepad input.
#include "engine/input/input_bindings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless_test.h"

namespace {

using namespace engine;

class InputBindingsTest : public testing_support::HeadlessTest {};

// Every key and gamepad input reads back from its name as itself, so a stored binding never
// turns into another; names that are not ours read as nothing.
TEST_F(InputBindingsTest, EveryNameReadsBackAsItsInputAndStrangeNamesAsNone) {
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string name(KeyName(key));
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(KeyFromName(name), key) << name;
    }
    EXPECT_EQ(KeyName(KeyCode::T), "T");
    EXPECT_EQ(KeyName(KeyCode::UpArrow), "UpArrow");
    for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) {
        const PadBinding button = PadBinding::Button(static_cast<GamepadButton>(i));
        EXPECT_EQ(PadBindingFromName(PadBindingName(button)), button) << PadBindingName(button);
    }
    for (int i = 0; i < static_cast<int>(GamepadAxis::Count); ++i)
        for (const PadBinding half : {PadBinding::AxisPositive(static_cast<GamepadAxis>(i)),
                                      PadBinding::AxisNegative(static_cast<GamepadAxis>(i))})
            EXPECT_EQ(PadBindingFromName(PadBindingName(half)), half) << PadBindingName(half);
    EXPECT_EQ(PadBindingName(PadBinding::AxisNegative(GamepadAxis::LeftY)), "LeftY-");
    for (const char* strange : {"", "t", "T ", "None", "Count", "UpArrow+"})
        EXPECT_FALSE(KeyFromName(strange)) << strange;
    for (const char* strange : {"", "LeftY", "LeftY*", "Start+", "+", "DpadUp-", "leftx+"})
        EXPECT_FALSE(PadBindingFromName(strange)) << strange;
}

// Both halves of one axis give the axis back, so an analogue stick stays analogue; a button
// reads full; keys give -1, 0 or 1 per axis; nothing reads without a gamepad.
TEST_F(InputBindingsTest, AStickReadsItsBoundInputs) {
    StickBinding stick;
    stick.keys = {KeyCode::T, KeyCode::G, KeyCode::F, KeyCode::H};
    stick.pads = {PadBinding::AxisPositive(GamepadAxis::LeftY), PadBinding::AxisNegative(GamepadAxis::LeftY),
                  PadBinding::Button(GamepadButton::DpadLeft), PadBinding::AxisPositive(GamepadAxis::TriggerRight)};
    Input::QueueGamepadAxis(GamepadAxis::LeftY, -0.6f);
    Input::QueueGamepadAxis(GamepadAxis::TriggerRight, 0.3f);
    Step();
    EXPECT_EQ(stick.ReadPad().y, 0.0f) << "no gamepad connected";
    Input::QueueGamepadConnected(true);
    Input::QueueGamepadButton(GamepadButton::DpadLeft, true);
    Input::QueueKey(KeyCode::G, true);
    Input::QueueKey(KeyCode::H, true);
    Step();
    EXPECT_NEAR(stick.ReadPad().y, -0.6f, 1e-6f);
    EXPECT_NEAR(stick.ReadPad().x, 0.3f - 1.0f, 1e-6f);
    EXPECT_EQ(stick.ReadKeys().x, 1.0f);
    EXPECT_EQ(stick.ReadKeys().y, -1.0f);
}

// The wait for a gamepad input answers a button going down or an axis pushed well away from
// where it rested; a stick resting off centre or a trigger held since the wait began does not.
TEST_F(InputBindingsTest, APadCaptureAnswersAPressNotARestingAxis) {
    Input::QueueGamepadConnected(true);
    Input::QueueGamepadAxis(GamepadAxis::TriggerLeft, 0.9f);  // held from before the wait
    Input::QueueGamepadAxis(GamepadAxis::RightX, 0.2f);       // resting off centre
    Step();
    PadCapture capture;
    capture.Begin();
    Step();
    EXPECT_FALSE(capture.Poll());
    Input::QueueGamepadAxis(GamepadAxis::RightX, -0.8f);
    Step();
    EXPECT_EQ(capture.Poll(), PadBinding::AxisNegative(GamepadAxis::RightX));
    Input::QueueGamepadAxis(GamepadAxis::RightX, 0.0f);
    Input::QueueGamepadButton(GamepadButton::Y, true);
    Step();
    EXPECT_EQ(capture.Poll(), PadBinding::Button(GamepadButton::Y));
    Step();
    EXPECT_FALSE(capture.Poll()) << "a button held on answers once";
}

}  // namespace
