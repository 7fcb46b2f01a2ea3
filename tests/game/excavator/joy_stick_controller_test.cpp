/*
 * Follows a joystick's value from its source to what the game reads. A finger, a key or a gamepad
 * axis gives a raw pair, gating may zero the horizontal part, the length is then limited to 1, and
 * the knob is drawn in proportion. X() and Y() apply the dead zone on top, while RawX() and RawY()
 * show the value before it. Further tests cover the stick sound, which source wins when two are
 * active, the tutorial's gating and the alternate controller. Most load a level first, because the
 * scheme stored there decides whether the right joystick is gated.
 */
#include "game/excavator/joy_stick_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ui_mesh_builder.h"
#include "engine/ui/core/ui_draw_list.h"
#include "engine/ui/widgets/graphic.h"
#include "engine/ui/widgets/image.h"
#include "game/excavator/alternate_joy_stick_controller.h"
#include "game/excavator/joy_stick_device_input.h"
#include "level_fixture.h"

namespace rigtest {
namespace {

using game::JoyStickController;

class JoyStickTest : public LevelTest {
protected:
    // The knob's offset from its anchor, which is zero when the joystick is at rest.
    static Vector2 Knob(JoyStickController* joystick) {
        return RectTransform::Of(*joystick->joyStickImage)->anchoredPosition();
    }
    static Vector2 Size(JoyStickController* joystick) { return RectTransform::Of(*joystick)->rect().size(); }
    static void ExpectNear(Vector2 a, Vector2 b, float eps = 0.05f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
    }
};

TEST_F(JoyStickTest, TheBaseMapsToMinusOneToOneFromEitherEdgePivot) {
    struct Case {
        Vector2 local, size, pivot, expected;
    };
    // Each axis follows 2 x (local / size + pivot) - 1. For a local x of -64 on a base 128 wide
    // with its pivot at 1, that is 2 x (-0.5 + 1) - 1 = 0, the centre. The last case mixes an edge
    // in x with the middle in y.
    for (const Case& c : {Case{{96, 96}, {192, 192}, {0, 0}, {0, 0}}, Case{{0, 0}, {192, 192}, {0, 0}, {-1, -1}},
                          Case{{192, 0}, {192, 192}, {0, 0}, {1, -1}}, Case{{-64, 128}, {128, 256}, {1, 0}, {0, 0}},
                          Case{{0, 256}, {128, 256}, {1, 0}, {1, 1}}, Case{{-128, -50}, {128, 100}, {1, 1}, {-1, 0}}}) {
        ExpectNear(JoyStickController::LocalPointToStickValue(c.local, c.size, c.pivot), c.expected, 1e-6f);
    }
}

TEST_F(JoyStickTest, TheHudDrawsItsBasesKnobsAndCameraButton) {
    LoadLevel(1, 0);
    int drawn = 0;
    for (const UIDrawItem& item : BuildUIDrawList()) {
        const std::string& name = item.graphic->sceneObject().name;
        if (name != "LeftJoyStickParent" && name != "RightJoyStickParent" && name != "Knob" && name != "CameraButton" &&
            name != "Label")
            continue;
        UIMeshBuilder builder;
        UIGeometry geometry;
        // Builds one item at a time into fresh geometry, so an element that draws nothing is
        // reported by its name and not hidden by its neighbours.
        builder.Build({item}, geometry);
        EXPECT_FALSE(geometry.vertices.empty()) << name;
        ++drawn;
    }
    // Two bases, two knobs, the camera button and a label. The count catches an element missing
    // from the draw list, which the loop alone would pass over.
    EXPECT_EQ(drawn, 6);
}

TEST_F(JoyStickTest, TheCentreReadsZeroAndACornerAUnitVectorAtFortyFiveDegrees) {
    LoadLevel(1, 0);
    Hold(0, left, {0, 0}, 1);
    EXPECT_TRUE(left->IsTouchingControls());
    EXPECT_NEAR(left->RawX(), 0.0f, 1e-3f);
    EXPECT_NEAR(left->RawY(), 0.0f, 1e-3f);
    MoveFinger(0, left, {1, 1});
    // The corner (1, 1) has length 1.414, and scaling it back to 1 leaves about 0.707 on each
    // axis. On a base 192 wide the knob would then move 0.707 x 192 / 3, about 45 units.
    EXPECT_NEAR(left->RawX(), std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(left->RawY(), std::sqrt(0.5f), 1e-3f);
    // The knob travels a third of the base's size.
    ExpectNear(Knob(left), {std::sqrt(0.5f) * Size(left).x / 3, std::sqrt(0.5f) * Size(left).y / 3});
    Lift(0, left);
}

TEST_F(JoyStickTest, TheDeadZoneCutsInsideItsRadiusAndLeavesTheRestAsItIs) {
    LoadLevel(1, 0);
    ASSERT_FLOAT_EQ(left->YdeadZoneRadius, 0.2f);
    // The radius itself already counts as outside: 0.19 reads 0 and 0.2 reads 0.2. Values beyond
    // it are not rescaled to start from 0, so the reading jumps from 0 to 0.2 at the edge.
    left->SetY(0.19f);
    EXPECT_EQ(left->Y(), 0.0f);
    left->SetY(0.2f);
    EXPECT_EQ(left->Y(), 0.2f);
    left->SetX(-0.19f);
    EXPECT_EQ(left->X(), 0.0f);
    // Through a finger: 0.15 of the way up reads nothing, 0.5 reads 0.5.
    Hold(0, left, {0, 0.15f}, 1);
    EXPECT_EQ(left->Y(), 0.0f);
    MoveFinger(0, left, {0, 0.5f});
    EXPECT_NEAR(left->Y(), 0.5f, 1e-3f);
    Lift(0, left);
}

TEST_F(JoyStickTest, TheSimpleRightJoystickMovesOnlyUpAndDown) {
    LoadLevel(0, 0);
    Hold(0, right, {1, 0}, 1);
    EXPECT_EQ(right->X(), 0.0f);
    EXPECT_NEAR(Knob(right).x, 0.0f, 1e-4f);
    // Gated before the length limit: a diagonal still reaches full Y.
    MoveFinger(0, right, {1, 1});
    EXPECT_EQ(right->RawX(), 0.0f);
    // Had the length been limited first, the diagonal would have left only about 0.707 here.
    EXPECT_NEAR(right->RawY(), 1.0f, 1e-3f);
    ExpectNear(Knob(right), {0, Size(right).y / 3});
    Lift(0, right);
    // The left joystick of the Simple scheme is not gated.
    Hold(1, left, {1, 0}, 1);
    EXPECT_NEAR(left->X(), 1.0f, 1e-3f);
}

TEST_F(JoyStickTest, TheRealisticRightJoystickMovesFreely) {
    LoadLevel(1, 0);
    Hold(0, right, {1, 0}, 1);
    EXPECT_NEAR(right->X(), 1.0f, 1e-3f);
    ExpectNear(Knob(right), {Size(right).x / 3, 0});
}

TEST_F(JoyStickTest, LiftingTheFingerOutsideTheBaseResetsItAndStopsTheStickSound) {
    LoadLevel(1, 0);
    Hold(0, left, {0, 0.5f}, 3);
    EXPECT_TRUE(audio->IsActive("Stick"));
    MoveFinger(0, left, {2.5f, 3.0f});  // dragged far off the base: still this joystick's finger
    // However far the finger is from the base, the value keeps its direction and its length stays
    // at 1.
    EXPECT_NEAR(Vector2(left->RawX(), left->RawY()).magnitude(), 1.0f, 1e-3f);
    // The release happens at a screen point away from the joystick, which must still receive it,
    // or it would go on driving the machine.
    Lift(0, {900, 600});
    EXPECT_FALSE(left->IsTouchingControls());
    EXPECT_EQ(left->RawX(), 0.0f);
    EXPECT_EQ(left->RawY(), 0.0f);
    ExpectNear(Knob(left), {0, 0});
    EXPECT_FALSE(audio->IsActive("Stick"));
    // Holding and dragging over several frames must keep the one sound going and not start it
    // again.
    EXPECT_EQ(audio->StartCount("Stick"), 1);
}

TEST_F(JoyStickTest, TwoFingersDriveTheTwoJoysticksAtOnce) {
    LoadLevel(1, 0);
    Hold(0, left, {0, 1}, 1);
    Hold(1, right, {-1, 0}, 1);
    EXPECT_NEAR(left->Y(), 1.0f, 1e-3f);
    EXPECT_NEAR(right->X(), -1.0f, 1e-3f);
    // Releasing one finger resets its own joystick and leaves the other's value alone.
    Lift(0, left);
    EXPECT_EQ(left->Y(), 0.0f);
    EXPECT_NEAR(right->X(), -1.0f, 1e-3f);
}

TEST_F(JoyStickTest, KeysDriveTheJoysticksThroughTheSameGatingAndLimit) {
    LoadLevel(0, 0);
    // T and H push the left joystick up and right; the arrow keys do the same for the right one.
    // Both therefore ask for a diagonal, and the results differ only through the Simple scheme's
    // gating.
    Input::QueueKey(KeyCode::T, true);
    Input::QueueKey(KeyCode::H, true);
    Input::QueueKey(KeyCode::RightArrow, true);
    Input::QueueKey(KeyCode::UpArrow, true);
    Runtime::Step(Frame);
    EXPECT_TRUE(left->IsTouchingControls());
    EXPECT_NEAR(left->RawX(), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(left->RawY(), std::sqrt(0.5f), 1e-4f);
    ExpectNear(Knob(left), {std::sqrt(0.5f) * Size(left).x / 3, std::sqrt(0.5f) * Size(left).y / 3});
    EXPECT_EQ(right->RawX(), 0.0f);  // Simple: gated, then the full length on Y
    EXPECT_NEAR(right->RawY(), 1.0f, 1e-4f);
    EXPECT_TRUE(audio->IsActive("Stick"));

    const float boom = rig->boom.NormalizedTime();
    // The keys stay down until their release is queued, so the boom keeps moving over these
    // frames.
    Runtime::RunFrames(30);
    EXPECT_GT(rig->boom.NormalizedTime(), boom);

    for (KeyCode k : {KeyCode::T, KeyCode::H, KeyCode::RightArrow, KeyCode::UpArrow}) Input::QueueKey(k, false);
    Runtime::Step(Frame);
    EXPECT_FALSE(left->IsTouchingControls());
    EXPECT_EQ(left->RawY(), 0.0f);
    ExpectNear(Knob(left), {0, 0});
    EXPECT_FALSE(audio->IsActive("Stick"));
}

TEST_F(JoyStickTest, KeysForOneSecondMoveTheChannelByItsMaxSpeed) {
    LoadLevel(1, 0);
    // T is full deflection on the left joystick, which moves the stick in this pattern: 0.5 per
    // second over 60 frames gives 0.5. The five frames after the release must add nothing.
    rig->stick.maxSpeed = 0.5f;
    rig->stick.SetNormalizedTime(0.0f);
    Input::QueueKey(KeyCode::T, true);
    Runtime::RunFrames(60);
    EXPECT_NEAR(rig->stick.NormalizedTime(), 0.5f, 1e-3f);
    Input::QueueKey(KeyCode::T, false);
    Runtime::RunFrames(5);
    EXPECT_NEAR(rig->stick.NormalizedTime(), 0.5f, 1e-3f);
}

TEST_F(JoyStickTest, TheDevelopmentShortcutKeysDriveNothing) {
    LoadLevel(1, 0);
    for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::C, KeyCode::U, KeyCode::P, KeyCode::O,
                      KeyCode::I, KeyCode::B, KeyCode::Alpha1, KeyCode::Space})
        Input::QueueKey(k, true);
    Runtime::RunFrames(5);
    EXPECT_FALSE(left->IsTouchingControls());
    EXPECT_FALSE(right->IsTouchingControls());
    // The boom still has its start time, so none of these keys reached the rig by another route
    // either.
    EXPECT_FLOAT_EQ(rig->boom.NormalizedTime(), 0.45f);
}

TEST_F(JoyStickTest, AGamepadsSticksDriveTheirSidesAndRestingNoiseCountsAsReleased) {
    LoadLevel(1, 0);
    Input::QueueGamepadConnected(true);
    // Offsets this small are treated as no input at all. Otherwise a resting stick would mark the
    // joystick as touched and keep the sound playing.
    Input::QueueGamepadAxis(GamepadAxis::LeftX, 0.05f);  // a stick resting a little off centre
    Input::QueueGamepadAxis(GamepadAxis::RightY, -0.03f);
    Runtime::RunFrames(3);
    EXPECT_FALSE(left->IsTouchingControls());
    EXPECT_FALSE(right->IsTouchingControls());
    EXPECT_EQ(audio->StartCount("Stick"), 0);

    Input::QueueGamepadAxis(GamepadAxis::LeftX, -0.8f);
    // The left value of length 0.8 passes unchanged. The right pair has length 1.27 and is scaled
    // down to about 0.707 on each axis, which keeps its direction.
    Input::QueueGamepadAxis(GamepadAxis::RightX, 0.9f);
    Input::QueueGamepadAxis(GamepadAxis::RightY, 0.9f);
    Runtime::Step(Frame);
    EXPECT_NEAR(left->X(), -0.8f, 1e-4f);
    const Vector2 rightValue{right->RawX(), right->RawY()};
    EXPECT_NEAR(rightValue.magnitude(), 1.0f, 1e-4f);  // limited to length 1
    EXPECT_NEAR(rightValue.x, rightValue.y, 1e-4f);
    ExpectNear(Knob(left), {-0.8f * Size(left).x / 3, 0});

    Input::QueueGamepadAxis(GamepadAxis::LeftX, 0.0f);
    Runtime::Step(Frame);
    EXPECT_FALSE(left->IsTouchingControls());
    EXPECT_TRUE(right->IsTouchingControls());
}

TEST_F(JoyStickTest, AFingerOnTheJoystickWinsOverTheDeviceUntilItLetsGo) {
    LoadLevel(1, 0);
    // The key remains down throughout. The finger overrides it with 0.5 while it touches, and
    // after the lift a frame has to be stepped before the key's -1 is applied again.
    Input::QueueKey(KeyCode::G, true);  // left joystick down
    Runtime::Step(Frame);
    EXPECT_NEAR(left->RawY(), -1.0f, 1e-4f);
    Hold(0, left, {0, 0.5f}, 3);
    EXPECT_NEAR(left->RawY(), 0.5f, 1e-3f);
    Lift(0, left);
    Runtime::Step(Frame);  // the key still held takes over again
    EXPECT_TRUE(left->IsTouchingControls());
    EXPECT_NEAR(left->RawY(), -1.0f, 1e-4f);
}

TEST_F(JoyStickTest, TheTutorialsStepGatesTheHorizontalAxis) {
    LoadLevel(0, 0);
    left->isTutorial = right->isTutorial = true;
    int step = 0;
    // The hook is shared by all joysticks and captures the local step by reference. It has to be
    // cleared before this test returns, or later calls would read a variable that no longer
    // exists.
    JoyStickController::tutorialStep = [&step] { return step; };
    struct Case {
        int step, controls;
        bool leftGated, rightGated;
    };
    // Steps 1 and 2 hold both joysticks to the vertical, and step 3 holds just the left. Step 4
    // holds the right one under Simple but not under Realistic. At steps 5 and 0 the right
    // joystick is free even under Simple, so the tutorial's rule replaces the usual gating.
    for (const Case& c :
         {Case{1, 1, true, true}, Case{2, 1, true, true}, Case{3, 1, true, false}, Case{4, 0, false, true},
          Case{4, 1, false, false}, Case{5, 0, false, false}, Case{0, 0, false, false}}) {
        step = c.step;
        // The scheme is changed without reloading the level, so each case relies on the joystick
        // reading the preference when a value is set.
        PlayerPrefs::SetInt("Controls", c.controls);
        left->SetStickValue({1, 0});
        right->SetStickValue({1, 0});
        EXPECT_EQ(left->RawX() == 0.0f, c.leftGated) << "step " << c.step;
        EXPECT_EQ(right->RawX() == 0.0f, c.rightGated) << "step " << c.step << " controls " << c.controls;
    }
    JoyStickController::tutorialStep = nullptr;
}

TEST_F(JoyStickTest, TheAlternateJoystickMapsTheSameWayWithoutGating) {
    LoadLevel(0, 0);
    SceneObject* base = &right->sceneObject();
    auto* alternate = base->AddComponent<game::AlternateJoyStickController>();
    alternate->XdeadZoneRadius = alternate->YdeadZoneRadius = 0.2f;
    // The usual controller and the device input sit on the same object and are switched off, so
    // the finger's value comes from the alternate controller alone. The variable right still
    // serves to aim the finger at that base.
    right->SetEnabled(false);
    base->GetComponent<game::JoyStickDeviceInput>()->SetEnabled(false);
    Runtime::Step(Frame);
    Hold(0, right, {1, 1}, 1);
    EXPECT_NEAR(alternate->RawX(), std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(alternate->RawY(), std::sqrt(0.5f), 1e-3f);
    alternate->SetX(0.19f);
    EXPECT_EQ(alternate->X(), 0.0f);
    Lift(0, {10, 700});
    EXPECT_EQ(alternate->RawX(), 0.0f);
    EXPECT_EQ(alternate->RawY(), 0.0f);
    // Unlike the usual joystick, this one never started the stick sound during the hold.
    EXPECT_EQ(audio->StartCount("Stick"), 0);
}

}  // namespace
}  // namespace rigtest
