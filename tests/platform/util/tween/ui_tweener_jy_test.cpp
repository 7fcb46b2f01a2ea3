/*
 * Steps alpha and position tweens by exact amounts of time and checks their factor, direction,
 * written values and finish notifications. Time moves a tween's factor between 0 and 1, easing
 * shapes it, and the result is written to the target, which for the fixture is a canvas group's
 * alpha. Tests that need an exact factor first take a zero-length step to get the tween's start
 * out of the way. Tweens in a test may share the fixture's one panel, so a tween that is done with
 * must be disabled before another is measured.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/image.h"
#include "platform/util/tween/tween_alpha_jy.h"
#include "platform/util/tween/tween_position_jy.h"
#include "tests/support/headless_test.h"

namespace Tarkel::Jobyard {
namespace {

using engine::Runtime;
using engine::SceneObject;
using engine::Vector3;

// Records finished notifications and which tween was current during each.
class FinishReceiver : public engine::Component {
    GB_COMPONENT(FinishReceiver, engine::Component)
public:
    // Holds the value of current() at each call, so it shows both how often the notification came
    // and which tween sent it.
    std::vector<UITweener_JY*> finished;
    // Lists the method so that a tween can reach it through the string in callWhenFinished; the
    // two spellings must match.
    GB_METHODS(OnFadeDone)
    void OnFadeDone() { finished.push_back(UITweener_JY::current()); }
};

class UITweenerJyTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        // The base set-up runs first so that the panel is created in the environment it prepares.
        HeadlessTest::SetUp();
        panel = SceneObject::Create("Panel");
        group = panel->AddComponent<engine::CanvasGroup>();
    }

    // A disabled fade from 0 to 1 over a second; alpha shows the eased factor.
    TweenAlpha_JY* MakeFade(UITweener_JY::Style style = UITweener_JY::Style::Once) {
        auto* t = panel->AddComponent<TweenAlpha_JY>();
        t->from = 0;
        t->to = 1;
        t->style = style;
        // Kept disabled so that a test can change fields before the first update; enabling or
        // playing it sets it going.
        t->SetEnabled(false);
        return t;
    }
    // Runs the tween's start step without moving it, so the next frame's step is exact.
    static void Settle() { Runtime::Step(0.0f); }

    SceneObject* panel = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(UITweenerJyTest, ZeroDurationFinishesOnTheFirstUpdateAndNotifiesOnce) {
    auto* receiver = panel->AddComponent<FinishReceiver>();
    TweenAlpha_JY* fade = MakeFade();
    fade->duration = 0;
    fade->eventReceiver = panel;
    fade->callWhenFinished = "OnFadeDone";
    // A zero duration gives a large finite rate instead of a division by zero. One frame then adds
    // 1000 / 60, about 16.7, which is far past the end.
    EXPECT_FLOAT_EQ(fade->amountPerDelta(), 1000.0f);
    fade->SetEnabled(true);
    Runtime::Step(1.0f / 60);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(fade->enabled());
    // The tween has disabled itself, so these frames must bring no second notification.
    Runtime::RunFrames(3);
    ASSERT_EQ(receiver->finished.size(), 1u);
    EXPECT_EQ(receiver->finished[0], fade);
    // The current tween is set for the length of the callback and is null again afterwards.
    EXPECT_EQ(UITweener_JY::current(), nullptr);
}

TEST_F(UITweenerJyTest, PingPongAndLoopWrapTheFactor) {
    TweenAlpha_JY* bounce = MakeFade(UITweener_JY::Style::PingPong);
    bounce->SetEnabled(true);
    Settle();
    // The overshoot folds back at the end: 1.25 is 0.25 past 1, so the factor becomes 1 - 0.25 =
    // 0.75 and the direction turns.
    Runtime::Step(1.25f);
    EXPECT_NEAR(bounce->tweenFactor(), 0.75f, 1e-6f);
    EXPECT_EQ(bounce->direction(), AnimationOrTween_JY::Direction::Reverse);
    EXPECT_NEAR(group->alpha, 0.75f, 1e-6f);
    Runtime::Step(1.0f);  // 0.75 - 1 = -0.25
    EXPECT_NEAR(bounce->tweenFactor(), 0.25f, 1e-6f);
    EXPECT_EQ(bounce->direction(), AnimationOrTween_JY::Direction::Forward);
    // Both tweens write to the same canvas group, so this one must stop before the looping one is
    // checked.
    bounce->SetEnabled(false);

    TweenAlpha_JY* loop = MakeFade(UITweener_JY::Style::Loop);
    loop->SetEnabled(true);
    Settle();
    // A loop drops the whole turn and keeps the rest: 1.25 - 1 = 0.25.
    Runtime::Step(1.25f);
    EXPECT_NEAR(loop->tweenFactor(), 0.25f, 1e-6f);
    // Played in reverse it is not wrapped at 0: it rests at its start value.
    Settle();
    loop->PlayReverse();
    // The factor goes to 0.25 - 0.5 = -0.25 and stays negative, but the value written is held at
    // the start. The tween does not finish either, so it remains enabled.
    Runtime::Step(0.5f);
    EXPECT_LT(loop->tweenFactor(), 0.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    Runtime::Step(1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(loop->enabled());
}

TEST_F(UITweenerJyTest, EasingMethodsGiveTheirValues) {
    using M = UITweener_JY::Method;
    struct Case {
        M method;
        bool steeper;
        float in;
        float out;
    };
    // The expected values follow from the curves. The steeper EaseIn at 0.5 is (1 - sin(45°))
    // squared, about 0.0858, and EaseOut at 0.5 is sin(45°), about 0.7071. BounceIn at 0.2 lies on
    // its first parabola, giving about 0.3027.
    for (const Case& c :
         {Case{M::EaseInOut, false, 0.5f, 0.5f}, Case{M::EaseInOut, true, 0.5f, 0.5f},
          Case{M::BounceIn, false, 1.0f, 1.0f}, Case{M::BounceOut, false, 0.0f, 0.0f},
          Case{M::BounceIn, false, 0.2f, 7.5685f * 0.2f * 0.2f}, Case{M::EaseIn, true, 0.5f, 0.0857864f},
          Case{M::EaseOut, false, 0.5f, 0.7071068f}, Case{M::Linear, false, 0.3f, 0.3f}}) {
        // Each case adds another tween to the same panel. They stay disabled and no frame runs, so
        // the alpha read below comes from this case's Sample call.
        TweenAlpha_JY* fade = MakeFade();
        fade->method = c.method;
        fade->steeperCurves = c.steeper;
        fade->Sample(c.in, false);
        EXPECT_NEAR(group->alpha, c.out, 2e-6f) << static_cast<int>(c.method) << " at " << c.in;
    }
}

TEST_F(UITweenerJyTest, PlayingAStartingTweenInReverseFinishesAtOnceAndResetGoesToTheEndItStartsFrom) {
    TweenAlpha_JY* fade = MakeFade();
    fade->from = 0.2f;
    fade->to = 0.8f;
    Runtime::Step(1.0f / 60);
    // The factor is still 0, which is already the end of a reverse run, so the tween finishes
    // inside the call and writes its start value, 0.2.
    fade->PlayReverse();
    EXPECT_FALSE(fade->enabled());
    EXPECT_FLOAT_EQ(group->alpha, 0.2f);

    fade->SetReverse();
    // A reset depends on the direction: in reverse the beginning is factor 1, so the value is 0.8.
    // It also clears the started state, so the next run starts afresh.
    fade->ResetToBeginning();
    EXPECT_FLOAT_EQ(fade->tweenFactor(), 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.8f);
    EXPECT_FALSE(fade->started());
}

TEST_F(UITweenerJyTest, TweensOnRealTimeRunWhileTheGameIsPausedAndTheDelayWaits) {
    TweenAlpha_JY* real = MakeFade();
    SceneObject* other = SceneObject::Create("Other");
    auto* otherGroup = other->AddComponent<engine::CanvasGroup>();
    auto* scaled = other->AddComponent<TweenAlpha_JY>();
    scaled->from = 0;
    scaled->to = 1;
    // This one follows game time and serves as the contrast; the other tween keeps its default
    // setting and must run at time scale 0.
    scaled->ignoreTimeScale = false;
    real->delay = 0.25f;
    // Cleared first so that the zero checked during the delay is not confused with a value left
    // over from before.
    group->alpha = 0;
    engine::Time::timeScale = 0;
    real->PlayForward();
    Settle();
    Runtime::Step(0.2f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);  // still in the delay
    Runtime::Step(0.2f);
    // The delay of 0.25 s ends within this step, yet the whole 0.2 s counts, not just the 0.15 s
    // after the delay.
    EXPECT_NEAR(group->alpha, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(otherGroup->alpha, 0.0f);
    // With no game time passing, the scaled tween stays at its start but is not finished.
    EXPECT_TRUE(scaled->enabled());
}

TEST_F(UITweenerJyTest, BeginReusesOnlyGroupZeroTweens) {
    TweenAlpha_JY* grouped = MakeFade();
    // A tween outside group 0 is left alone by Begin, which adds a new component instead. The
    // second Begin then finds that new one, so the count stays at two.
    grouped->tweenGroup = 1;
    TweenAlpha_JY* begun = TweenAlpha_JY::Begin(panel, 0.5f, 0.0f);
    ASSERT_NE(begun, nullptr);
    EXPECT_NE(begun, grouped);
    EXPECT_EQ(panel->GetComponents<TweenAlpha_JY>().size(), 2u);
    EXPECT_EQ(begun->tweenGroup, 0);
    EXPECT_TRUE(begun->enabled());
    EXPECT_FALSE(grouped->enabled());
    EXPECT_EQ(TweenAlpha_JY::Begin(panel, 0.5f, 1.0f), begun);
    EXPECT_EQ(panel->GetComponents<TweenAlpha_JY>().size(), 2u);

    // Begin restarts a Once tween forward with the straight curve and no receiver.
    begun->style = UITweener_JY::Style::PingPong;
    begun->eventReceiver = panel;
    begun->callWhenFinished = "Whatever";
    begun->delay = 0.3f;
    // Puts the tween in reverse so that the positive rate at the end proves Begin turned it
    // forward again: 1 / 2 s = 0.5.
    begun->SetReverse();
    TweenAlpha_JY::Begin(panel, 2.0f, 0.5f);
    EXPECT_EQ(begun->style, UITweener_JY::Style::Once);
    EXPECT_FALSE(begun->eventReceiver);
    EXPECT_TRUE(begun->callWhenFinished.empty());
    // The delay is not among the fields Begin resets, so a reused tween still waits as before.
    EXPECT_FLOAT_EQ(begun->delay, 0.3f);
    EXPECT_FLOAT_EQ(begun->amountPerDelta(), 0.5f);
}

TEST_F(UITweenerJyTest, AlphaPrefersTheCanvasGroupOverTheImage) {
    auto* image = panel->AddComponent<engine::Image>();
    // The two alphas differ so that the recorded start shows which one was read: 0.6 from the
    // group, not 0.9 from the image.
    image->color.a = 0.9f;
    group->alpha = 0.6f;
    TweenAlpha_JY* fade = TweenAlpha_JY::Begin(panel, 0.0f, 0.3f);
    EXPECT_FLOAT_EQ(fade->from, 0.6f);
    EXPECT_FLOAT_EQ(group->alpha, 0.3f);
    EXPECT_FLOAT_EQ(image->color.a, 0.9f);

    // Without a group, the image.
    SceneObject* icon = SceneObject::Create("Icon");
    auto* iconImage = icon->AddComponent<engine::Image>();
    TweenAlpha_JY::Begin(icon, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(iconImage->color.a, 0.25f);
}

TEST_F(UITweenerJyTest, IgnoringEqualFieldsNeverMovesThatAxis) {
    SceneObject* canvasObject = SceneObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    SceneObject* banner = SceneObject::Create("Banner", &canvasObject->transform());
    auto* rect = banner->AddComponent<engine::RectTransform>();
    SceneObject* prop = SceneObject::Create("Prop");

    // The same checks run on a canvas element, moved by its anchored position, and on a plain
    // object, moved by its local position.
    for (SceneObject* target : {banner, prop}) {
        SCOPED_TRACE(target->name);
        auto* slide = target->AddComponent<TweenPosition_JY>();
        slide->from = {0, 5, 0};
        slide->to = {100, 5, 0};
        // Both ends have y = 5, so y is left out of the writes. Otherwise the next update would
        // put 5 back over the 42 set below.
        slide->ignoreEqualFields = true;
        Settle();
        Runtime::Step(0.5f);
        // Something else lifts the object.
        if (target == banner)
            rect->SetAnchoredPosition({rect->anchoredPosition().x, 42});
        else
            target->transform().SetLocalPosition({target->transform().localPosition().x, 42, 0});
        Runtime::Step(0.25f);
        const Vector3 v = slide->value();
        // 0.5 s and 0.25 s of a one second slide over 100 units make 75, while y keeps the outside
        // change.
        EXPECT_NEAR(v.x, 75, 1e-3f);
        EXPECT_NEAR(v.y, 42, 1e-3f);
    }

    // worldSpace Begin reads and writes world positions.
    prop->transform().SetPosition({1, 2, 3});
    SceneObject* holder = SceneObject::Create("Holder");
    holder->transform().SetPosition({10, 0, 0});
    // Attaching keeps the world position, which is why the tween's start below is still {1, 2, 3}
    // although the parent is at x = 10.
    prop->transform().SetParent(&holder->transform());
    TweenPosition_JY* fly = TweenPosition_JY::Begin(prop, 0.0f, {4, 5, 6}, true);
    EXPECT_EQ(fly->from, (Vector3{1, 2, 3}));
    EXPECT_NEAR(prop->transform().position().x, 4, 1e-5f);
    // A world x of 4 under a parent at 10 is a local x of 4 - 10 = -6.
    EXPECT_NEAR(prop->transform().localPosition().x, -6, 1e-5f);
}

}  // namespace
}  // namespace Tarkel::Jobyard
