/*
 * Runs tween and animation components through simulated time and reads back the slider, light,
 * transform, sprite or scroll position they drive. Each test builds an object with the component
 * to be driven, starts the motion, then alternates simulation with checks. Timed checks fall
 * between turning points, one in mid-course and one just past the end, so frame rounding cannot
 * tip them. The end checks also cover what finishing leaves behind, such as a disabled slider or a
 * removed object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/light.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/tween/tween_scale.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/scroll_rect.h"
#include "engine/ui/widgets/slider.h"
#include "platform/util/tween/auto_scroll.h"
#include "platform/util/tween/texture_animator.h"
#include "platform/util/tween/tween_scale_controller.h"
#include "platform/util/tween/tween_slider.h"
#include "platform/util/tween/tween_spot_light.h"
#include "platform/util/tween/tween_to_transform.h"
#include "tests/support/headless_test.h"

namespace Tarkel::Jobyard {
namespace {

using engine::Runtime;
using engine::SceneObject;
using engine::Vector3;

class TweenComponentsTest : public testing_support::HeadlessTest {};

TEST_F(TweenComponentsTest, TweenSliderRunsTheSliderAndDisablesItWhenEmpty) {
    engine::LogCapture log;
    SceneObject* bare = SceneObject::Create("NoSlider");
    // Without a slider, Begin still returns the component, but disabled and with one logged error.
    // The error count at the end of the test includes this one, so the valid tween must add none.
    TweenSlider* lonely = TweenSlider::Begin(bare, 1.0f, 0.5f);
    EXPECT_EQ(log.Count("TweenSlider needs a Slider to work with"), 1);
    EXPECT_FALSE(lonely->enabled());

    SceneObject* bar = SceneObject::Create("Fuel");
    auto* slider = bar->AddComponent<engine::Slider>();
    // The value must be set before Begin, which takes the tween's starting point from the slider.
    slider->SetValue(1.0f);
    TweenSlider* drain = TweenSlider::Begin(bar, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(drain->from, 1.0f);
    Runtime::Simulate(0.5f);
    // The middle of the run is near 0.5; the wide band leaves room for easing and frame steps.
    EXPECT_GT(slider->value(), 0.3f);
    EXPECT_LT(slider->value(), 0.7f);
    EXPECT_TRUE(slider->enabled());
    // This brings the total to 1.1 s, just past the 1 s duration. Reaching 0 also disables the
    // slider.
    Runtime::Simulate(0.6f);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_FALSE(slider->enabled());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST_F(TweenComponentsTest, TweenSpotLightOpensTheCone) {
    SceneObject* lamp = SceneObject::Create("Lamp");
    auto* light = lamp->AddComponent<engine::Light>();
    light->type = engine::LightType::Spot;
    light->spotAngle = 30;
    // With a zero duration the end value is applied inside Begin, without a frame, after the old
    // angle of 30 has been stored as the start.
    TweenSpotLight* widen = TweenSpotLight::Begin(lamp, 0.0f, 60.0f);
    EXPECT_FLOAT_EQ(widen->from, 30.0f);
    EXPECT_FLOAT_EQ(light->spotAngle, 60.0f);
    // This writes the stored start back to the light; it does not take the light's current angle
    // as a new start.
    widen->SetCurrentValueToStart();
    EXPECT_FLOAT_EQ(light->spotAngle, 30.0f);
}

TEST_F(TweenComponentsTest, TweenToTransformFliesToItsTargetAndParentsItself) {
    SceneObject* popup = SceneObject::Create("HitPopup");
    SceneObject* slot = SceneObject::Create("ScoreSlot");
    slot->transform().SetPosition({10, 0, 0});
    slot->transform().SetEulerAngles({0, 90, 0});
    TweenToTransform* fly = TweenToTransform::Begin(popup, 1.0f, &slot->transform());
    // The flag takes effect at arrival, so it can still be set after Begin.
    fly->parentWhenFinished = true;
    Runtime::Simulate(0.5f);
    // During the flight a scene object named "from" exists. On arrival it is removed and the
    // tween's own reference to it tests false.
    EXPECT_NE(SceneObject::Find("from"), nullptr);
    // Half of the 1 s flight covers half of the distance from 0 to 10.
    EXPECT_NEAR(popup->transform().position().x, 5.0f, 0.2f);
    Runtime::Simulate(0.6f);
    EXPECT_NEAR(popup->transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(engine::Quaternion::Angle(popup->transform().rotation(), slot->transform().rotation()), 0.0f, 0.1f);
    EXPECT_EQ(popup->transform().parent(), &slot->transform());
    EXPECT_EQ(SceneObject::Find("from"), nullptr);
    EXPECT_FALSE(fly->from);
}

TEST_F(TweenComponentsTest, TweenScaleControllerStartsSmallShowsAndHides) {
    SceneObject* bubble = SceneObject::Create("Bubble");
    auto* scale = bubble->AddComponent<engine::TweenScale>();
    scale->from = {0, 0, 0};
    scale->to = {1, 1, 1};
    scale->duration = 0.5f;
    // Disabled here so that the scale does not play before the controller is told to show it.
    scale->SetEnabled(false);
    auto* controller = bubble->AddComponent<TweenScaleController>();
    // One frame is enough for the bubble to take the small starting scale without any Show or
    // Hide.
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(bubble->transform().localScale(), (Vector3{0, 0, 0}));
    controller->Show();
    Runtime::Simulate(0.6f);
    EXPECT_EQ(bubble->transform().localScale(), (Vector3{1, 1, 1}));
    controller->Hide();
    // Hiding runs the same 0.5 s tween back to its start, so 0.6 s is enough.
    Runtime::Simulate(0.6f);
    EXPECT_EQ(bubble->transform().localScale(), (Vector3{0, 0, 0}));
    // Hide leaves the object active at scale zero; deactivating it is this separate call.
    controller->TurnOffSceneObject();
    EXPECT_FALSE(bubble->activeSelf());
}

TEST_F(TweenComponentsTest, TextureAnimatorStopsOnTheLastFrameOrRemovesItsParentAfterIt) {
    SceneObject* icon = SceneObject::Create("Icon");
    auto* image = icon->AddComponent<engine::Image>();
    auto* book = icon->AddComponent<TextureAnimator>();
    book->fps = 10;
    book->spriteFrames = {"A", "B", "C"};
    book->Play(true);
    EXPECT_EQ(image->sprite, "A");
    // At 10 fps each sprite lasts 0.1 s, so 0.15 s lies in the middle of the second one.
    Runtime::Simulate(0.15f);
    EXPECT_EQ(image->sprite, "B");
    Runtime::Simulate(1.0f);
    EXPECT_EQ(image->sprite, "C");
    EXPECT_EQ(book->pos, 2);
    // The flag stays true while the animation rests on its last frame, so it cannot be used to
    // detect the end.
    EXPECT_TRUE(book->isPlaying);

    book->SetSpriteFrames({"A", "B", "C"}, true);
    EXPECT_EQ(book->pos, 2);
    // The new list has two entries, so the old position 2 would lie past its end; here the
    // position returns to 0.
    book->SetSpriteFrames({"X", "Y"}, false);
    EXPECT_EQ(book->pos, 0);

    SceneObject* balloon = SceneObject::Create("Balloon");
    SceneObject* pop = SceneObject::Create("Pop", &balloon->transform());
    auto* popImage = pop->AddComponent<engine::Image>();
    auto* burst = pop->AddComponent<TextureAnimator>();
    burst->fps = 10;
    // The removal takes the parent with it, which is why the test looks for Balloon. P2 shows from
    // 0.1 s to 0.2 s: it is checked at 0.15 s, and the removal at 0.25 s.
    burst->killOnEnd = true;
    burst->spriteFrames = {"P1", "P2"};
    burst->Play(false);
    Runtime::Simulate(0.15f);
    EXPECT_EQ(popImage->sprite, "P2");
    EXPECT_NE(SceneObject::Find("Balloon"), nullptr);
    Runtime::Simulate(0.1f);
    EXPECT_EQ(SceneObject::Find("Balloon"), nullptr);
}

TEST_F(TweenComponentsTest, AutoScrollRestsAfterAResetOrADragThenGlides) {
    SceneObject* canvasObject = SceneObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    SceneObject* view = SceneObject::Create("Credits", &canvasObject->transform());
    auto* viewRect = view->AddComponent<engine::RectTransform>();
    viewRect->SetSizeDelta({400, 300});
    view->AddComponent<engine::Image>();
    SceneObject* contentObject = SceneObject::Create("Content", &view->transform());
    auto* content = contentObject->AddComponent<engine::RectTransform>();
    content->SetAnchors({0, 1}, {1, 1});
    // Anchors and pivot both lie on the top edge, so an anchored y of 0 shows the top of the
    // content and a growing y scrolls down. With 3000 units in a 300 unit view there are 2700 to
    // travel.
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 3000});
    // Starting away from the top makes the reset visible: the position must be 1 and y must be 0
    // afterwards.
    content->SetAnchoredPosition({0, -500});

    // Both components get their fields inside one batch, so that their start-up finds the content
    // and the target velocity already set.
    Runtime::BeginCreationBatch();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->content = content;
    auto* autoScroll = view->AddComponent<AutoScroll>();
    autoScroll->targetVelocity = {0, 100};
    Runtime::EndCreationBatch();

    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    EXPECT_TRUE(autoScroll->paused);
    // At 1.9 s the delay is still running and nothing has moved. One second later it is over, and
    // gliding at 100 units per second leaves ample room above the 50 checked.
    Runtime::Simulate(1.9f);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    Runtime::Simulate(1.0f);
    EXPECT_FALSE(autoScroll->paused);
    EXPECT_GT(content->anchoredPosition().y, 50.0f);

    // A drag on the view pauses it again: it only coasts on its own inertia until the delay
    // has passed.
    engine::Input::QueueTouch(0, engine::TouchPhase::Began, {640, 360});
    Runtime::Step(1.0f / 60);
    engine::Input::QueueTouch(0, engine::TouchPhase::Moved, {640, 300});
    Runtime::Step(1.0f / 60);
    engine::Input::QueueTouch(0, engine::TouchPhase::Ended, {640, 300});
    Runtime::Step(1.0f / 60);
    EXPECT_TRUE(autoScroll->paused);
    Runtime::Simulate(1.0f);
    EXPECT_TRUE(autoScroll->paused);
    // A low speed shows that the drag's inertia has faded and that the automatic scroll is not yet
    // pushing.
    EXPECT_LT(scroll->velocity().y, 20.0f);
    // 2.1 s have now passed since the release, so the delay is over and the speed is back near its
    // target of 100.
    Runtime::Simulate(1.1f);
    EXPECT_FALSE(autoScroll->paused);
    EXPECT_GT(scroll->velocity().y, 90.0f);
}

}  // namespace
}  // namespace Tarkel::Jobyard
