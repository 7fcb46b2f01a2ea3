/*
 * Runs the toolkit tweens on a real object and checks the property they drive, their finished
 * calls and the curve behind the easing. Begin takes the starting value from the object's current
 * state and leaves the tween enabled until it finishes, or applies the target at once when the
 * duration is zero. Frames have to be stepped for anything longer.
 */
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "engine/ui/tween/tween_alpha.h"
#include "engine/ui/tween/tween_color.h"
#include "engine/ui/tween/tween_fill.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/tween/tween_scale.h"
#include "ui_test_scene.h"

namespace uitest {
namespace {

// Counts finished calls and notes which tween Tweener::current() reports while the call is
// running.
class FinishWatcher : public Component {
    GB_COMPONENT(FinishWatcher, Component)
public:
    int calls = 0;
    Tweener* seen = nullptr;
    GB_METHODS(TurnOff)
    void TurnOff() {
        ++calls;
        seen = Tweener::current();
    }
};

class ToolkitTweenTest : public UiTest {};

TEST_F(ToolkitTweenTest, ToolkitTweensMoveTheirPropertyAndRunTheirFinishedCalls) {
    Canvas* canvas = MakeCanvas();
    RectTransform* dial = MakeRect("Dial", canvas->transform(), {0, 0}, {100, 100});
    auto* image = dial->sceneObject().AddComponent<Image>();
    image->type = ImageType::Filled;
    image->fillAmount = 0.2f;
    auto* watcher = dial->sceneObject().AddComponent<FinishWatcher>();

    // The game is paused: toolkit tweens run on real time by default.
    Time::timeScale = 0;
    TweenFill* fill = TweenFill::Begin(&dial->sceneObject(), 0.5f, 1.0f);
    ASSERT_NE(fill, nullptr);
    // The call is bound by method name, which works because FinishWatcher lists TurnOff in
    // GB_METHODS.
    fill->onFinished.calls.push_back({.target = &dial->sceneObject(), .method = "TurnOff"});
    EXPECT_FLOAT_EQ(fill->from, 0.2f);
    // Stops partway to see a value in between; the next 30 frames carry the 0.5 s tween past its
    // end.
    Runtime::RunFrames(15);
    EXPECT_GT(image->fillAmount, 0.4f);
    EXPECT_LT(image->fillAmount, 1.0f);
    Runtime::RunFrames(30);
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
    EXPECT_FALSE(fill->enabled());
    EXPECT_EQ(watcher->calls, 1);
    EXPECT_EQ(watcher->seen, fill);
    // The current tween is set just for the duration of the finished calls.
    EXPECT_EQ(Tweener::current(), nullptr);
    // The time scale is static, so it is put back before the remaining tweens run.
    Time::timeScale = 1;

    // A zero duration lands on the target inside Begin, with no frame stepped, and leaves the
    // tween disabled.
    TweenScale* pop = TweenScale::Begin(&dial->sceneObject(), 0.0f, {2, 2, 2});
    EXPECT_EQ(dial->transform().localScale(), (Vector3{2, 2, 2}));
    EXPECT_FALSE(pop->enabled());

    TweenPosition* slide = TweenPosition::Begin(&dial->sceneObject(), 1.0f, {300, -100, 0});
    slide->method = TweenMethod::EaseInOut;
    Runtime::Simulate(1.1f);
    EXPECT_NEAR(dial->anchoredPosition().x, 300, 1e-3f);
    // The tween drives the anchored position, so from the screen centre the object ends at 640 +
    // 300 = 940.
    EXPECT_NEAR(dial->transform().position().x, 940, 1e-3f);

    TweenColor* tint = TweenColor::Begin(&dial->sceneObject(), 0.0f, Color{1, 0, 0, 1});
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
    // Begin kept the image's earlier colour as the start, the default white, and rewinding writes
    // it back immediately.
    tint->ResetToBeginning();
    EXPECT_EQ(image->color, Color::white());
}

TEST_F(ToolkitTweenTest, TheCurveShapesTheEasedFactor) {
    TweenCurve straight = TweenCurve::Linear();
    for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(straight.Evaluate(t), t, 1e-6f);
    // Ease in and out with flat tangents, as a designer's S-curve.
    TweenCurve s{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
    EXPECT_NEAR(s.Evaluate(0.5f), 0.5f, 1e-6f);
    // With flat tangents the curve is 3t^2 - 2t^3, and at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    // Outside the keys the end values hold.
    EXPECT_NEAR(s.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_FLOAT_EQ(s.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(s.Evaluate(2), 1);

    SceneObject* panel = SceneObject::Create("Panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* fade = panel->AddComponent<TweenAlpha>();
    fade->from = 0;
    fade->to = 1;
    fade->animationCurve = s;
    // Sampled by hand, without a frame. From 0 to 1 the alpha equals the curve's output, and it
    // lands in the CanvasGroup on the same object.
    fade->Sample(0.25f, false);
    EXPECT_NEAR(group->alpha, 0.15625f, 1e-6f);
}

}  // namespace
}  // namespace uitest
