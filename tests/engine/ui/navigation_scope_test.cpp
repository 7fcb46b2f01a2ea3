// Keyboard and gamepad focus over a panel: Tab order, moves by direction across a grid, a
// focused slider worked by left and right, presses by Enter and the gamepad's A, Esc and B as
// the panel's cancel, and a panel opened over another taking the keys until it closes.
#include "engine/ui/events/navigation_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "ui_test_scene.h"

namespace uitest {
namespace {

class NavigationScopeTest : public UiTest {
protected:
    // A panel with a 3 x 2 grid of buttons (row 0 on top) and a slider below the grid; each
    // button counts its presses.
    NavigationScope* MakePanel(const std::string& name, bool withCancel) {
        Canvas* canvas = MakeCanvas(name, 1);
        Transform& root = canvas->transform();
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                auto* b = MakeElement<Button>(name + std::to_string(row) + std::to_string(column), root,
                                              {-300.0f + 300.0f * column, 100.0f - 150.0f * row}, {200, 80});
                const std::string id = b->sceneObject().name;
                b->onClick.AddListener([this, id] { pressed.push_back(id); });
            }
        slider = MakeElement<Slider>(name + "Slider", root, {0, -250}, {600, 40});
        slider->minValue = 0;
        slider->maxValue = 40;
        slider->wholeNumbers = true;
        auto* scope = canvas->sceneObject().AddComponent<NavigationScope>();
        if (withCancel) scope->onCancel.AddListener([this] { ++cancels; });
        return scope;
    }
    static void Tap(KeyCode key) {
        Input::QueueKey(key, true);
        Frame();
        Input::QueueKey(key, false);
        Frame();
    }
    static void TapPad(GamepadButton button) {
        Input::QueueGamepadButton(button, true);
        Frame();
        Input::QueueGamepadButton(button, false);
        Frame();
    }
    static std::string FocusedName(NavigationScope* scope) {
        return scope->Focused() ? scope->Focused()->sceneObject().name : "none";
    }

    std::vector<std::string> pressed;
    int cancels = 0;
    Slider* slider = nullptr;
};

TEST_F(NavigationScopeTest, TabStepsInHierarchyOrderAndArrowsMoveAcrossTheGrid) {
    NavigationScope* scope = MakePanel("P", true);
    Frame();
    EXPECT_EQ(FocusedName(scope), "P00") << "the first control takes the focus when the panel opens";
    struct Move {
        KeyCode key;
        bool shift;
        const char* expected;
        const char* why;
    };
    const Move moves[] = {
        {KeyCode::Tab, false, "P01", "Tab: the next in hierarchy order"},
        {KeyCode::Tab, true, "P00", "Shift+Tab: the one before"},
        {KeyCode::Tab, true, "PSlider", "Shift+Tab from the first wraps round to the last"},
        {KeyCode::Tab, false, "P00", "and Tab from the last to the first"},
        {KeyCode::RightArrow, false, "P01", "right along the row"},
        {KeyCode::DownArrow, false, "P11", "down the column, not to the row's far end"},
        {KeyCode::LeftArrow, false, "P10", "left along the lower row"},
        {KeyCode::LeftArrow, false, "P10", "nothing further left: the focus stays"},
        {KeyCode::DownArrow, false, "PSlider", "down to the slider below the grid"},
        {KeyCode::UpArrow, false, "P11", "up from the slider to the nearest button above it"},
    };
    for (const Move& m : moves) {
        if (m.shift) Input::QueueKey(KeyCode::LeftShift, true);
        Tap(m.key);
        if (m.shift) {
            Input::QueueKey(KeyCode::LeftShift, false);
            Frame();
        }
        EXPECT_EQ(FocusedName(scope), m.expected) << m.why;
    }
}

TEST_F(NavigationScopeTest, EnterAndThePadsAPressASliderTakesLeftAndRightAndEscCancels) {
    NavigationScope* scope = MakePanel("P", true);
    Frame();
    Tap(KeyCode::Return);
    TapPad(GamepadButton::DpadRight);
    TapPad(GamepadButton::A);
    EXPECT_EQ(pressed, (std::vector<std::string>{"P00", "P01"}));

    scope->Focus(slider);
    slider->SetValue(10);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(slider->value(), 12) << "a twentieth of 0..40 a press";
    Tap(KeyCode::LeftArrow);
    Tap(KeyCode::LeftArrow);
    EXPECT_EQ(slider->value(), 8);
    EXPECT_EQ(FocusedName(scope), "PSlider") << "left and right stay on the slider";

    Tap(KeyCode::Escape);
    TapPad(GamepadButton::B);
    EXPECT_EQ(cancels, 2);
    // A suspended scope (a control waiting for a key of its own) leaves every key alone.
    scope->SetSuspended(true);
    Tap(KeyCode::Escape);
    Tap(KeyCode::Tab);
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(FocusedName(scope), "PSlider");
}

// The panel opened last takes the keys; closing it hands them back, focus where it was. A panel
// without a cancel leaves Esc to whatever else listens for it.
TEST_F(NavigationScopeTest, APanelOverAnotherTakesTheKeysUntilItCloses) {
    NavigationScope* under = MakePanel("U", false);
    Frame();
    Tap(KeyCode::Tab);
    ASSERT_EQ(FocusedName(under), "U01");
    NavigationScope* over = MakePanel("O", true);
    Frame();
    EXPECT_EQ(NavigationScope::Top(), over);
    Tap(KeyCode::Tab);
    EXPECT_EQ(FocusedName(over), "O01");
    EXPECT_EQ(FocusedName(under), "U01") << "the panel below does not see the keys";
    Tap(KeyCode::Escape);
    EXPECT_EQ(cancels, 1);

    over->sceneObject().SetActive(false);
    EXPECT_EQ(NavigationScope::Top(), under);
    Tap(KeyCode::Return);
    EXPECT_EQ(pressed, (std::vector<std::string>{"U01"}));
    Input::QueueKey(KeyCode::Escape, true);
    Frame();
    EXPECT_FALSE(NavigationScope::CancelHandledThisFrame()) << "no cancel bound: Esc is left alone";
    Input::QueueKey(KeyCode::Escape, false);
    Frame();
}

}  // namespace
}  // namespace uitest
