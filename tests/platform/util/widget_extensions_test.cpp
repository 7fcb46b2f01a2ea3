/*
 * Drives one alpha tween through the four play and pause helpers in a single sequence, checking
 * after each call whether it is enabled and where its factor stands. The steps share that tween,
 * so each starts from the state the previous one left.
 */
#include "platform/util/widget_extensions.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/ui/core/canvas_group.h"
#include "platform/util/tween/tween_alpha_jy.h"
#include "tests/support/headless_test.h"

namespace Tarkel::Jobyard {
namespace {

class WidgetExtensionsTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::SceneObject* panel = engine::SceneObject::Create("Panel");
        panel->AddComponent<engine::CanvasGroup>();
        tween = panel->AddComponent<TweenAlpha_JY>();
        tween->from = 0;
        tween->to = 1;
        // The simulated times below are chosen against this length: 0.5 is half a run, 1.5 more
        // than a whole one.
        tween->duration = 1;
    }
    TweenAlpha_JY* tween = nullptr;
};

TEST_F(WidgetExtensionsTest, PlayAndHoldFromEitherEnd) {
    WidgetExtensions::PlayForward_FromBeginning(*tween);
    EXPECT_TRUE(tween->enabled());
    EXPECT_EQ(tween->direction(), AnimationOrTween_JY::Direction::Forward);
    EXPECT_FLOAT_EQ(tween->tweenFactor(), 0);
    engine::Runtime::Simulate(0.5f);
    const float halfway = tween->tweenFactor();
    EXPECT_GT(halfway, 0.2f);
    WidgetExtensions::Pause(*tween);
    // As long as the step that moved the factor past 0.2, so a tween still running would show a
    // change.
    engine::Runtime::Simulate(0.5f);
    EXPECT_FALSE(tween->enabled());
    EXPECT_FLOAT_EQ(tween->tweenFactor(), halfway) << "a paused tween keeps its factor";

    // The factor is partway here, so reading 1 afterwards shows a jump to the far end, not just a
    // changed direction.
    WidgetExtensions::PauseReverse_FromBeginning(*tween);
    EXPECT_FALSE(tween->enabled());
    EXPECT_EQ(tween->direction(), AnimationOrTween_JY::Direction::Reverse);
    EXPECT_FLOAT_EQ(tween->tweenFactor(), 1);

    WidgetExtensions::PlayReverse_FromBeginning(*tween);
    EXPECT_TRUE(tween->enabled());
    EXPECT_GT(tween->tweenFactor(), 0.95f) << "from the far end (playing samples one step at once)";
    // Overshoots the duration by 0.5, so the factor must stop at 0 and not run below it.
    engine::Runtime::Simulate(1.5f);
    EXPECT_FLOAT_EQ(tween->tweenFactor(), 0);

    WidgetExtensions::PauseForward_FromBeginning(*tween);
    EXPECT_FALSE(tween->enabled());
    EXPECT_FLOAT_EQ(tween->tweenFactor(), 0);
}

}  // namespace
}  // namespace Tarkel::Jobyard
