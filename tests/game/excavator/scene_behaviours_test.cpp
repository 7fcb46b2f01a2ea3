// The small scene behaviours the cameras and HUDs build on.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller_library.h"
#include "engine/physics/box_collider.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/widgets/aspect_ratio_fitter.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text.h"
#include "game/excavator/scaled_follow.h"
#include "level_fixture.h"
#include "platform/util/scene/add_drop_shadow.h"
#include "platform/util/scene/animation_crossfade.h"
#include "platform/util/scene/aspect_ratio_fitter_extensions.h"
#include "platform/util/scene/destroy_me.h"
#include "platform/util/scene/disable_while_invisible.h"
#include "platform/util/scene/persistent_data_path.h"
#include "platform/util/scene/real_time.h"
#include "platform/util/scene/test.h"
#include "platform/util/scene/usage_sample.h"

namespace rigtest {
namespace {

using namespace Tarkel::Jobyard;

// SetUp loads no level, so the tests build the few objects they need; the ScaledFollow test calls
// LoadLevel itself because it needs a real joystick.
class SceneBehavioursTest : public LevelTest {};

// The ratio is width over height, and 1.8 itself still fits inside. 1920 x 1080 is about 1.78, so
// an ordinary widescreen display gets EnvelopeParent.
TEST_F(SceneBehavioursTest, TheAspectFitterFitsInsideFromOnePointEightAndCoversBelow) {
    EXPECT_EQ(AspectRatioFitterExtensions::ModeFor(2000, 1000), AspectMode::FitInParent);
    EXPECT_EQ(AspectRatioFitterExtensions::ModeFor(1800, 1000), AspectMode::FitInParent);
    EXPECT_EQ(AspectRatioFitterExtensions::ModeFor(1920, 1080), AspectMode::EnvelopeParent);
    EXPECT_EQ(AspectRatioFitterExtensions::ModeFor(1799, 1000), AspectMode::EnvelopeParent);

    // The size is set before the components exist, and the mode is checked right after the batch
    // closes without a frame in between, so it has to be chosen during creation.
    Screen::width = 2000;
    Screen::height = 1000;
    Runtime::BeginCreationBatch();
    SceneObject* o = SceneObject::Create("Backdrop");
    auto* fitter = o->AddComponent<AspectRatioFitter>();
    o->AddComponent<AspectRatioFitterExtensions>();
    Runtime::EndCreationBatch();
    EXPECT_EQ(fitter->aspectMode, AspectMode::FitInParent);
}

TEST_F(SceneBehavioursTest, AnInvisiblePanelStopsTakingThePointerBelowItsCutoff) {
    SceneObject* o = SceneObject::Create("Panel");
    auto* group = o->AddComponent<CanvasGroup>();
    o->AddComponent<DisableWhileInvisible>()->alphaCutoff = 0.5f;
    // An alpha equal to the cutoff still counts as visible; 0.49 is the first value tried below
    // it.
    group->alpha = 0.5f;
    Runtime::Step(Frame);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    group->alpha = 0.49f;
    Runtime::Step(Frame);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
}

// Runs the sample first with nothing linked, where it must log what is missing instead of failing,
// and then with a label and a button. The button is off while the answer is awaited and comes back
// on after a refusal, so the user can ask again.
TEST_F(SceneBehavioursTest, TheCameraPermissionSampleOnlyAcceptsExactlyTrue) {
    SceneObject* o = SceneObject::Create("Sample");
    auto* sample = o->AddComponent<UsageSample>();
    LogCapture log;
    sample->VerifyLocationActive();
    EXPECT_TRUE(log.Contains("VerifyPermission()"));
    EXPECT_TRUE(log.Contains("Link UI Text in the Inspector."));
    EXPECT_TRUE(log.Contains("Link UI Button in the Inspector."));

    sample->_text = SceneObject::Create("Label")->AddComponent<Text>();
    sample->_button = SceneObject::Create("Ask")->AddComponent<Button>();
    sample->VerifyLocationActive();
    EXPECT_EQ(sample->_text->text, "Verifying camera permission...");
    EXPECT_FALSE(sample->_button->interactable);
    // The comparison is case-sensitive: "True" is logged as received but treated as a refusal, and
    // only the lower-case form below is accepted.
    sample->SampleCallback("True");
    EXPECT_TRUE(log.Contains("Callback.permissionWasGranted = True"));
    EXPECT_EQ(sample->_text->text, "Please active camera access in Settings.");
    EXPECT_TRUE(sample->_button->interactable);
    sample->SampleCallback("true");
    EXPECT_EQ(sample->_text->text, "You can now use the camera");
}

TEST_F(SceneBehavioursTest, DestroyMeRemovesItsObject) {
    SceneObject* o = SceneObject::Create("Popup");
    o->AddComponent<DestroyMe>()->DOIT();
    Runtime::Step(Frame);
    EXPECT_EQ(SceneObject::Find("Popup"), nullptr);
}

// The caster keeps 10 above its target, so a target at y = 1 puts it at 11 and one at y = 2 at 12.
// The disc, a child of the caster, lies 0.02 above the target's position, at 1.02.
TEST_F(SceneBehavioursTest, TheShadowCasterStaysAboveItsTargetAndCastsOntoIt) {
    SceneObject* target = SceneObject::Create("Ball");
    target->transform().SetPosition({3, 1, -2});
    Runtime::BeginCreationBatch();
    SceneObject* caster = SceneObject::Create("Shadow");
    caster->AddComponent<PositionDirectlyAbove>();
    caster->AddComponent<ProjectedShadow>();
    SceneObject* disc = SceneObject::Create("Disc", &caster->transform());
    auto* drop = caster->AddComponent<AddDropShadow>();
    // Set before the batch closes, so the target is already there when the new components start
    // up.
    drop->dropShadowTarget = target;
    Runtime::EndCreationBatch();
    Runtime::RunFrames(2);
    EXPECT_EQ(caster->transform().position(), (Vector3{3, 11, -2}));
    EXPECT_TRUE(disc->activeSelf());
    EXPECT_LT(Vector3::Distance(disc->transform().position(), {3, 1.02f, -2}), 1e-4f);
    target->transform().SetPosition({0, 2, 0});
    Runtime::RunFrames(2);
    EXPECT_EQ(caster->transform().position(), (Vector3{0, 12, 0}));
}

TEST_F(SceneBehavioursTest, CrossfadeBlendsIntoTheNamedStateOverHalfItsLength) {
    SceneObject* model = SceneObject::Create("Model");
    auto* anim = model->AddComponent<Animator>();
    anim->SetController("Animation/ExcavatorController");
    auto* fade = model->AddComponent<AnimationCrossfade>();
    Runtime::Step(Frame);
    fade->Crossfade("Shake");
    // Layer 5 is where Shake plays. Right after the call the blend may be running, waiting with
    // Shake as the next state, or already finished, so each of these is accepted; a quarter of a
    // second later Shake must be the current state.
    EXPECT_TRUE(anim->IsInTransition(5) || anim->GetNextAnimatorStateInfo(5).IsName("Shake") ||
                anim->GetCurrentAnimatorStateInfo(5).IsName("Shake"));
    Runtime::Simulate(0.25f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(5).IsName("Shake"));
}

TEST_F(SceneBehavioursTest, RealTimeIgnoresTheTimeScale) {
    Runtime::Step(Frame);
    const float start = RealTime::time();
    // Scaled time stands still from here on. Thirty frames still have to add half a second of real
    // time, 1/60 s each.
    Time::timeScale = 0.0f;
    Runtime::RunFrames(30);
    EXPECT_NEAR(RealTime::time() - start, 0.5f, 1e-3f);
    EXPECT_NEAR(RealTime::deltaTime(), Frame, 1e-6f);
    // The time scale is global, so it is put back before the test ends.
    Time::timeScale = 1.0f;
}

TEST_F(SceneBehavioursTest, TheTruckTestCountsPositionsInsideItsBox) {
    SceneObject* truck = SceneObject::Create("TruckBed");
    truck->transform().SetPosition({0, 1.5f, -19});
    truck->AddComponent<BoxCollider>()->size = {2, 1, 3};
    // The full name is needed: inside a test body plain Test means gtest's own base class.
    auto* test = truck->AddComponent<Tarkel::Jobyard::Test>();
    SceneObject* probe = SceneObject::Create("Probe");
    test->testObject = &probe->transform();
    LogCapture log;
    // The probe is still at the origin, far outside the box around z = -19.
    Runtime::Step(Frame);
    EXPECT_FALSE(log.Contains("In the bounds of the truck."));
    probe->transform().SetPosition({0.5f, 1.5f, -18});
    Runtime::Step(Frame);
    EXPECT_TRUE(log.Contains("In the bounds of the truck."));
    // The box spans x -1..1, y 1..2 and z -20.5..-17.5. The first two points are inside, the
    // second close to a corner; the third is too low and the fourth too far to the side, which
    // leaves 2.
    test->CheckNumberOfCubesInTruck({{0, 1.5f, -19}, {0.9f, 1.9f, -17.6f}, {0, 0.5f, -19}, {3, 1.5f, -19}});
    EXPECT_EQ(test->numberOfDirtCubes, 2);
}

TEST_F(SceneBehavioursTest, ThePathLabelShowsTheDataFolder) {
    Runtime::BeginCreationBatch();
    SceneObject* o = SceneObject::Create("PathLabel");
    auto* label = o->AddComponent<Text>();
    o->AddComponent<PersistentDataPath>();
    Runtime::EndCreationBatch();
    Runtime::Step(Frame);
    EXPECT_EQ(label->text, dataFolder.path.string());
}

TEST_F(SceneBehavioursTest, ScaledFollowKeepsAScaledCopyOfAnotherElementsPosition) {
    LoadLevel(1, 0);
    // Falls back to the joystick's own image when no object is found under that path.
    SceneObject* knob = SceneObject::Find("LeftJoyStickParent/Knob") ? SceneObject::Find("LeftJoyStickParent/Knob")
                                                                     : &left->joyStickImage->sceneObject();
    SceneObject* shadow = SceneObject::Create("KnobShadow", &left->transform());
    shadow->AddComponent<RectTransform>();
    auto* follow = shadow->AddComponent<game::ScaledFollow>();
    follow->followTarget = RectTransform::Of(knob);
    follow->scaleAmount = 0.5f;
    // Two frames: the press moves the knob, and one more lets the follower copy the new position
    // whichever of them updates first.
    Hold(0, left, {1, 0}, 2);
    EXPECT_NEAR(RectTransform::Of(shadow)->anchoredPosition().x, RectTransform::Of(knob)->anchoredPosition().x * 0.5f,
                1e-3f);
}

}  // namespace
}  // namespace rigtest
