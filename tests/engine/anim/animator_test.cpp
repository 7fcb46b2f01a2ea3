#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animated_color_target.h"
#include "engine/anim/animator_controller_library.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "tests/support/headless_test.h"

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;

// Receives the fixture clips' animation events.
class EventLog : public Component {
    GB_COMPONENT(EventLog, Component)
public:
    std::vector<std::string> calls;
    std::vector<int> arguments;
    GB_METHODS(OnWave, OnShake, OnReached)
    void OnWave(int argument) {
        calls.push_back("OnWave");
        arguments.push_back(argument);
    }
    void OnShake() { calls.push_back("OnShake"); }
    void OnReached() { calls.push_back("OnReached"); }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

class Tint : public Component, public AnimatedColorTarget {
    GB_COMPONENT(Tint, Component)
public:
    Color color = Color::white();
    Color GetAnimatedColor(std::string_view) const override { return color; }
    void SetAnimatedColor(std::string_view, Color value) override { color = value; }
};

// Reads a bone in LateUpdate, after the animators evaluated.
class LateReader : public Component {
    GB_COMPONENT(LateReader, Component)
public:
    Handle<Transform> bone;
    float seenX = -1.0f;
    void LateUpdate() override { seenX = bone->localPosition().x; }
};

class AnimatorTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        AnimatorControllerLibrary::Clear();
        model = SceneObject::Create("Model");
        arm = &SceneObject::Create("Arm", &model->transform())->transform();
        hand = &SceneObject::Create("Hand", arm)->transform();
        light = SceneObject::Create("Light", hand);
        tint = light->AddComponent<Tint>();
        events = model->AddComponent<EventLog>();
        animator = model->AddComponent<Animator>();
        animator->controller = "Animation/test/Arm";
    }

    void Frames(int n) { Runtime::RunFrames(n, Frame); }
    std::string Current(int layer = 0) { return animator->GetCurrentAnimatorStateInfo(layer).name; }

    SceneObject* model = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
    SceneObject* light = nullptr;
    Tint* tint = nullptr;
    EventLog* events = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlayJumpsAStateToANormalizedTime) {
    // Reach turns Arm 0..90 degrees about Z and moves it 0..4 along X over two seconds.
    struct Case {
        float normalizedTime;
        float angle;
        float x;
    };
    for (const Case c : {Case{0.25f, 22.5f, 1.0f}, Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 45.0f, 2.0f},
                         Case{1.0f, 90.0f, 4.0f}, Case{1.7f, 90.0f, 4.0f}}) {
        SCOPED_TRACE(c.normalizedTime);
        animator->Play("Reach", 0, c.normalizedTime);
        animator->Update(0.0f);
        EXPECT_NEAR(arm->localEulerAngles().z, c.angle, 1e-3f);
        EXPECT_NEAR(arm->localPosition().x, c.x, 1e-5f);
    }
    // In the frame: the evaluation after Play shows exactly the jumped-to time, even though
    // Reach runs at speed 1; the time runs on from there in the following frames.
    animator->Play("Reach", 0, 0.25f);
    Frames(1);
    EXPECT_NEAR(arm->localPosition().x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    Frames(1);
    EXPECT_NEAR(arm->localPosition().x, 1.0f + 4.0f * Frame / 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, ScrubbingEveryFrameHoldsEachLayerWhereItIsPut) {
    auto* rig = SceneObject::Create("Rig");
    auto* house = SceneObject::Create("House", &rig->transform());
    auto* boom = SceneObject::Create("Boom", &house->transform());
    auto* stick = SceneObject::Create("Stick", &boom->transform());
    auto* bucket = SceneObject::Create("Bucket", &stick->transform());
    auto* dirt = SceneObject::Create("Dirt", &bucket->transform());
    auto* a = rig->AddComponent<Animator>();
    a->controller = "Animation/test/Rig";
    for (int frame = 0; frame < 30; ++frame) {
        a->Play("Stick_Range", 0, 0.5f);
        a->Play("Bucket_Range", 1, 0.3f);
        a->Play("Boom_Range", 2, 0.45f);
        a->Play("Rotate_Range", 3, 0.75f);
        a->Play("Bucket_DirtFill", 4, 0.2f);
        Frames(1);
    }
    EXPECT_NEAR(stick->transform().localEulerAngles().z, 350.0f, 1e-2f);  // 40 -> -60 at 0.5 is -10
    EXPECT_NEAR(bucket->transform().localEulerAngles().z, 360.0f - 24.0f, 1e-2f);
    EXPECT_NEAR(boom->transform().localEulerAngles().z, 16.0f, 1e-2f);
    EXPECT_NEAR(house->transform().localEulerAngles().y, 90.0f, 1e-2f);
    EXPECT_NEAR(dirt->transform().localScale().y, 0.2f, 1e-5f);
    const uint64_t version = house->transform().WorldVersion();
    a->Play("Rotate_Range", 3, 0.75f);
    a->Update(0.0f);
    EXPECT_EQ(house->transform().WorldVersion(), version) << "an unchanged pose must not touch the transform";
}

TEST_F(AnimatorTest, DisabledAnimatorKeepsItsPose) {
    animator->Play("Reach", 0, 0.5f);
    Frames(2);
    const Vector3 posed = arm->localPosition();
    const float time = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;

    animator->SetEnabled(false);
    animator->Play("Reach", 0, 1.0f);
    animator->SetTrigger("Shake");
    animator->Update(0.5f);
    Frames(30);
    EXPECT_EQ(arm->localPosition(), posed);
    EXPECT_EQ(hand->localScale(), Vector3::one());

    // Enabled again, it shows what it was told while frozen.
    animator->SetEnabled(true);
    EXPECT_NEAR(arm->localPosition().x, 4.0f, 1e-5f);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, time);
    Frames(1);
    EXPECT_EQ(Current(), "Shake");
}

TEST_F(AnimatorTest, TriggerFiresItsTransitionOnce) {
    Frames(1);
    ASSERT_EQ(Current(), "Idle");
    animator->SetTrigger("Shake");
    Frames(1);
    EXPECT_EQ(Current(), "Shake");
    Frames(10);
    EXPECT_GT(hand->localScale().x, 1.0f);
    // Shake lasts half a second and returns to Idle; the consumed trigger does not fire again.
    Frames(60);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_EQ(events->Count("OnShake"), 1);
    EXPECT_NEAR(hand->localScale().x, 1.0f, 1e-6f);

    // Set twice before the animator looks: still one transition. ResetTrigger cancels one.
    animator->SetTrigger("Shake");
    animator->SetTrigger("Shake");
    Frames(60);
    EXPECT_EQ(events->Count("OnShake"), 2);
    animator->SetTrigger("Shake");
    animator->ResetTrigger("Shake");
    Frames(60);
    EXPECT_EQ(events->Count("OnShake"), 2);
}

TEST_F(AnimatorTest, CrossFadeBlendsBetweenStates) {
    animator->Play("Left", 0, 0.0f);
    animator->Update(0.0f);
    animator->CrossFade("Right", 1.0f, 0);
    animator->Update(0.25f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Right");
    EXPECT_NEAR(arm->localPosition().x, 1.0f, 1e-5f);
    animator->Update(0.5f);
    EXPECT_NEAR(arm->localPosition().x, 3.0f, 1e-5f);
    animator->Update(0.5f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "Right");
    EXPECT_NEAR(arm->localPosition().x, 4.0f, 1e-5f);

    // A transition with a duration fades too: Idle (rest, x 0) into Reach over half a second.
    animator->Play("Idle", 0, 0.0f);
    animator->SetBool("Extend", true);
    animator->Update(0.0f);
    ASSERT_TRUE(animator->IsInTransition(0));
    animator->Update(0.25f);
    // Reach has run 0.25 s of its 2 (x 0.5) and weighs half.
    EXPECT_NEAR(arm->localPosition().x, 0.25f, 1e-4f);
    animator->Update(0.25f);
    EXPECT_EQ(Current(), "Reach");
}

TEST_F(AnimatorTest, LayerWeightCoversTheLayersBefore) {
    animator->Play("Lift", 1, 0.0f);
    animator->Update(0.0f);
    EXPECT_FLOAT_EQ(hand->localPosition().y, 0.0f) << "Overlay starts at weight 0";
    animator->SetLayerWeight(1, 0.5f);
    animator->Update(0.0f);
    EXPECT_NEAR(hand->localPosition().y, 1.0f, 1e-6f);
    animator->SetLayerWeight(1, 1.0f);
    animator->Update(0.0f);
    EXPECT_NEAR(hand->localPosition().y, 2.0f, 1e-6f);
    // No playing state drives the hand any more: it returns to rest.
    animator->Play("Rest", 1, 0.0f);
    animator->Update(0.0f);
    EXPECT_FLOAT_EQ(hand->localPosition().y, 0.0f);
}

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimeAndOnEveryLoop) {
    // Wave loops every second with OnWave(7) at its middle.
    animator->Play("Wave", 0, 0.0f);
    Runtime::Simulate(0.45f, Frame);
    EXPECT_EQ(events->Count("OnWave"), 0);
    Runtime::Simulate(0.1f, Frame);
    EXPECT_EQ(events->Count("OnWave"), 1);
    EXPECT_EQ(events->arguments.front(), 7);
    Runtime::Simulate(1.0f, Frame);
    EXPECT_EQ(events->Count("OnWave"), 2);
    // One long step over three loops raises it three times.
    animator->Update(3.0f);
    EXPECT_EQ(events->Count("OnWave"), 5);

    // A clip that does not loop raises its event once, however long it stays at its end.
    animator->Play("Reach", 0, 0.9f);
    Runtime::Simulate(2.0f, Frame);
    EXPECT_EQ(events->Count("OnReached"), 1);
    Runtime::Simulate(2.0f, Frame);
    EXPECT_EQ(events->Count("OnReached"), 1);
    // Scrubbing onto the event's time by Play raises nothing.
    animator->Play("Reach", 0, 1.0f);
    animator->Update(0.0f);
    EXPECT_EQ(events->Count("OnReached"), 1);
}

TEST_F(AnimatorTest, ActiveFlagsColoursAndQuaternions) {
    animator->Play("Wave", 0, 0.25f);
    animator->Update(0.0f);
    EXPECT_TRUE(light->activeSelf());
    EXPECT_NEAR(tint->color.r, 0.75f, 1e-5f);
    EXPECT_NEAR(tint->color.b, 0.25f, 1e-5f);
    EXPECT_NEAR(hand->localEulerAngles().y, 45.0f, 1e-2f);
    animator->Play("Wave", 0, 0.6f);
    animator->Update(0.0f);
    EXPECT_FALSE(light->activeSelf());
    // Back to a state that does not animate them: rest values return.
    animator->Play("Idle", 0, 0.0f);
    animator->Update(0.0f);
    EXPECT_TRUE(light->activeSelf());
    EXPECT_EQ(tint->color, Color::white());
    EXPECT_EQ(hand->localRotation(), Quaternion::identity());
}

TEST_F(AnimatorTest, ParametersDriveTransitionsAndSpeeds) {
    animator->SetInteger("Mode", 1);
    Frames(2);
    EXPECT_EQ(Current(), "Idle");
    animator->SetInteger("Mode", 2);
    Frames(1);
    EXPECT_EQ(Current(), "Wave");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base.Wave"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Overlay.Wave"));
    EXPECT_EQ(animator->GetInteger("Mode"), 2);

    animator->SetFloat("ReachSpeed", 2.0f);
    animator->Play("Reach", 0, 0.0f);
    animator->Update(0.0f);
    animator->Update(0.5f);
    // Two-second clip at twice its speed: half of it in half a second.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    animator->speed = 0.5f;
    animator->Update(0.5f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 2.0f);

    // Play with the current time keeps a playing state where it is, starts another from 0.
    animator->Play("Reach");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5f);
    animator->Play("Lift");
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).name, "Lift");
}

TEST_F(AnimatorTest, MistakesAreWarnedOnceAndIgnored) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        animator->Play("Nope", 0, 0.5f);
        animator->SetBool("Missing", true);
        animator->SetFloat("Extend", 1.0f);
        animator->Play("Reach", 9, 0.5f);
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on Model: state \"Nope\" not found on layer 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on Model: parameter \"Missing\" does not exist"));
    EXPECT_FALSE(animator->GetBool("Extend"));
    EXPECT_EQ(Current(), "Idle");

    LogCapture missing;
    auto* other = SceneObject::Create("Other")->AddComponent<Animator>();
    other->controller = "Animation/test/DoesNotExist";
    Frames(3);
    other->Play("Reach", 0, 0.5f);
    EXPECT_EQ(missing.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(other->runtimeController(), nullptr);
}

TEST_F(AnimatorTest, ControllerIsReplacedAtRunTime) {
    animator->Play("Reach", 0, 0.5f);
    animator->Update(0.0f);
    ASSERT_NEAR(arm->localPosition().x, 2.0f, 1e-5f);

    // A controller that animates only the hand: the arm goes back to rest, states start over.
    auto handOnly = std::make_shared<AnimatorController>();
    handOnly->name = "HandOnly";
    AnimationClip open{.name = "Open", .length = 1.0f};
    open.curves.push_back(AnimationCurve{.path = "Arm/Hand",
                                         .property = AnimatedProperty::Scale,
                                         .times = {0.0f, 1.0f},
                                         .values = {{1, 1, 1, 0}, {3, 3, 3, 0}}});
    handOnly->clips.push_back(open);
    handOnly->layers.push_back(
        AnimatorLayer{.name = "Base", .states = {AnimatorState{.name = "Open", .clip = 0, .speed = 0}}});
    AnimatorControllerLibrary::Add("Animation/test/HandOnly", handOnly);

    animator->SetController("Animation/test/HandOnly");
    EXPECT_EQ(animator->controller, "Animation/test/HandOnly");
    animator->Play("Open", 0, 0.5f);
    Frames(1);
    EXPECT_EQ(arm->localPosition(), Vector3::zero());
    EXPECT_NEAR(hand->localScale().x, 2.0f, 1e-5f);
    EXPECT_FALSE(animator->HasParameter("Shake"));

    // And back: Reach starts from Idle; the hand's rest scale is still 1.
    animator->controller = "Animation/test/Arm";
    Frames(1);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_EQ(hand->localScale(), Vector3::one());
}

TEST_F(AnimatorTest, EvaluatesAfterUpdateAndBeforeLateUpdate) {
    // The reader comes first in creation order, so it would run before an animator that
    // evaluated in its own LateUpdate.
    auto* reader = SceneObject::Create("Reader")->AddComponent<LateReader>();
    auto* second = SceneObject::Create("Second");
    reader->bone = &SceneObject::Create("Arm", &second->transform())->transform();
    auto* secondAnimator = second->AddComponent<Animator>();
    secondAnimator->controller = "Animation/test/Arm";
    secondAnimator->Play("Right", 0, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(reader->seenX, 4.0f);

    // A time scale of 0 holds animators on scaled time; unscaled ones run on.
    Time::timeScale = 0.0f;
    animator->Play("Reach", 0, 0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    Frames(12);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 12 * Frame / 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, ACloneAnimatesItsOwnBones) {
    MakeTemplate(*model);
    SceneObject* copy = Instantiate(*model);
    auto* a = copy->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->controller, "Animation/test/Arm");
    a->Play("Right", 0, 0.0f);
    Frames(1);
    EXPECT_NEAR(copy->transform().Find("Arm")->localPosition().x, 4.0f, 1e-6f);
    EXPECT_EQ(arm->localPosition(), Vector3::zero());
}

}  // namespace
