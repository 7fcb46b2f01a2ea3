/*
 * Drives the orbit camera of a loaded level with queued touches and mouse input and checks its
 * yaw, pitch, distance and pose. Queued input is handled by the next Runtime::Step, so the tests
 * alternate queueing and stepping. A drag counts once the drag detector has seen enough movement,
 * which is why the tests first start a drag and then measure further moves. The camera's x is its
 * yaw and y its pitch, both in degrees. Tests that expect exact numbers set the screen width and
 * the camera settings they measure.
 */
#include "game/excavator/orbit_camera.h"

#include <gtest/gtest.h>

#include "engine/reflect/prefab_library.h"
#include "engine/ui/widgets/text.h"
#include "level_fixture.h"

namespace rigtest {
namespace {

using game::OrbitCamera;

class OrbitCameraTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        LoadLevel(1, 0);
        cam = rig->orbitCam.Get();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use cam
        // without checking it again.
        ASSERT_NE(cam, nullptr);
        Runtime::Step(Frame);  // finds the drag detector
        ASSERT_TRUE(cam->init && cam->dragDetector);
    }
    // Starts a one-finger drag on the free screen area, past the drag threshold.
    void StartDrag(int finger, Vector2 at) {
        // The 15 pixels upwards get past the drag threshold, so the finger ends at at + (0, 15).
        // Later moves are measured from there: after {600, 450}, a move to {610, 465} is ten
        // pixels right and none up.
        Input::QueueTouch(finger, TouchPhase::Began, at);
        Runtime::Step(Frame);
        Input::QueueTouch(finger, TouchPhase::Moved, at + Vector2{0, 15});
        Runtime::Step(Frame);
        ASSERT_TRUE(cam->dragDetector->dragging);
    }
    OrbitCamera* cam = nullptr;
};

// One turn at most is added or removed before clamping: -370 becomes -10, while -725 becomes -365
// and stays there because the limits are wide. Exactly 360 is not wrapped to 0.
TEST(OrbitCameraMathTest, ClampAngleWrapsOnceThenClamps) {
    EXPECT_FLOAT_EQ(OrbitCamera::ClampAngle(30, -20, 80), 30);
    EXPECT_FLOAT_EQ(OrbitCamera::ClampAngle(-30, -20, 80), -20);
    EXPECT_FLOAT_EQ(OrbitCamera::ClampAngle(370, 0, 360), 10);
    EXPECT_FLOAT_EQ(OrbitCamera::ClampAngle(-370, -20, 80), -10);
    EXPECT_FLOAT_EQ(OrbitCamera::ClampAngle(360, 0, 360), 360);
    EXPECT_FLOAT_EQ(OrbitCamera::ClampAngle(-725, -720, 720), -365);
}

TEST_F(OrbitCameraTest, OneFingerTenPixelsRightTurnsSixtyDegreesAndUpLowersThePitchByTwelve) {
    Screen::width = 1000;
    cam->distance = 5.0f;
    cam->xSpeed = cam->ySpeed = 120.0f;
    cam->yMinLimit = -20.0f;
    StartDrag(0, {600, 450});
    // Set after the drag has begun, so whatever the starting movement turned does not count.
    cam->x = 0.0f;
    cam->y = 10.0f;
    Input::QueueTouch(0, TouchPhase::Moved, Vector2{610, 465});
    Runtime::Step(Frame);
    EXPECT_NEAR(cam->x, 60.0f, 1e-3f);
    EXPECT_NEAR(cam->y, 10.0f, 1e-3f);

    // Ten pixels up take 12 degrees off the pitch, 10 to -2; the next twenty would take 24 more
    // and stop at yMinLimit.
    Input::QueueTouch(0, TouchPhase::Moved, Vector2{610, 475});
    Runtime::Step(Frame);
    EXPECT_NEAR(cam->y, -2.0f, 1e-3f);
    Input::QueueTouch(0, TouchPhase::Moved, Vector2{610, 495});
    Runtime::Step(Frame);
    EXPECT_NEAR(cam->y, -20.0f, 1e-3f);  // -26 clamped

    // The pose follows: R x (0, 0, -distance) + target.
    const Quaternion r = Quaternion::Euler(cam->y, cam->x, 0);
    // The camera sits distance behind the target along its own view axis, without roll. Both
    // positions are local ones.
    const Vector3 expected = r * Vector3{0, 0, -cam->distance} + cam->target->localPosition();
    EXPECT_LT(Vector3::Distance(cam->transform().localPosition(), expected), 1e-4f);
    Input::QueueTouch(0, TouchPhase::Ended, Vector2{610, 495});
    Runtime::Step(Frame);
    EXPECT_FALSE(cam->dragDetector->dragging);
}

TEST_F(OrbitCameraTest, PinchingFromThreeHundredToTwoHundredPixelsMovesFiveMetresAwayUpToTheLimit) {
    Screen::width = 1000;
    cam->distance = 5.0f;
    cam->distanceSpeed = 5.0f;
    cam->distanceMax = 15.0f;
    StartDrag(0, {300, 450});
    // The first finger rests at {300, 465} after StartDrag, so this one lands 300 pixels away on
    // the same height. Landing alone must not change the distance.
    Input::QueueTouch(1, TouchPhase::Began, Vector2{600, 465});
    Runtime::Step(Frame);
    EXPECT_NEAR(cam->distance, 5.0f, 1e-4f);
    Input::QueueTouch(1, TouchPhase::Moved, Vector2{500, 465});
    Runtime::Step(Frame);
    EXPECT_NEAR(cam->distance, 10.0f, 1e-3f);
    Input::QueueTouch(1, TouchPhase::Moved, Vector2{600, 465});  // spreading comes closer
    Runtime::Step(Frame);
    EXPECT_NEAR(cam->distance, 5.0f, 1e-3f);
    // Closing by 100 pixels adds 5 again, and 12 + 5 = 17 is cut to distanceMax.
    cam->distance = 12.0f;
    Input::QueueTouch(1, TouchPhase::Moved, Vector2{500, 465});
    Runtime::Step(Frame);
    EXPECT_FLOAT_EQ(cam->distance, 15.0f);
}

TEST_F(OrbitCameraTest, FingersOnTheJoysticksDoNotTurnTheCamera) {
    const float yaw = cam->x;
    Hold(0, left, {0, 0}, 1);
    MoveFinger(0, left, {1, 0});
    MoveFinger(0, left, {-1, 0});
    EXPECT_FALSE(cam->dragDetector->dragging);
    EXPECT_FLOAT_EQ(cam->x, yaw);
}

TEST_F(OrbitCameraTest, WithInteractionOffDragsDoNothing) {
    cam->interactionEnabled = false;
    const float yaw = cam->x;
    // StartDrag asserts that the detector is dragging, so it is the camera that ignores the drag
    // here.
    StartDrag(0, {600, 450});
    Input::QueueTouch(0, TouchPhase::Moved, Vector2{700, 465});
    Runtime::Step(Frame);
    EXPECT_FLOAT_EQ(cam->x, yaw);
}

TEST_F(OrbitCameraTest, AMouseDragTurnsTheCameraOnTheDesktop) {
    Screen::width = 1000;
    cam->distance = 5.0f;
    // The pointer is placed a frame before the button goes down, so the press happens at a known
    // point. The 20 pixels after it start the drag, and the yaw is read after that.
    Input::QueueMousePosition({600, 450});
    Runtime::Step(Frame);
    Input::QueueMouseButton(0, true);
    Runtime::Step(Frame);
    Input::QueueMousePosition({600, 470});
    Runtime::Step(Frame);
    ASSERT_TRUE(cam->dragDetector->dragging);
    const float yaw = cam->x;
    Input::QueueMousePosition({610, 470});
    Runtime::Step(Frame);
    EXPECT_NEAR(cam->x - yaw, 60.0f, 1e-3f);
    Input::QueueMouseButton(0, false);
    Runtime::Step(Frame);
}

TEST_F(OrbitCameraTest, ASceneWithoutADragDetectorGetsOneBehindTheControls) {
    SceneObject* hud = SceneObject::Find("Hud");
    Destroy(*SceneObject::Find("Hud/DragDetector"));
    // Carries out the destruction now, so the next step finds no detector and has to supply one.
    Runtime::FlushDestroys();
    cam->dragDetector.Reset();
    Runtime::Step(Frame);
    ASSERT_TRUE(cam->dragDetector);
    EXPECT_EQ(cam->dragDetector->transform().parent(), &hud->transform());
    // The first sibling lies behind the others, so the joysticks still get their touches first.
    EXPECT_EQ(cam->dragDetector->transform().GetSiblingIndex(), 0);
}

TEST_F(OrbitCameraTest, ResetCameraTakesYawAndPitchAndMakesTitlesIgnoreThePointer) {
    SceneObject* title = SceneObject::Create("TitleText");
    auto* label = title->AddComponent<Text>();
    SceneObject* fail = SceneObject::Create("FailScreen");
    auto* failTitle = SceneObject::Create("TitleText", &fail->transform())->AddComponent<Text>();
    fail->SetActive(false);
    // The argument is a set of Euler angles: its x (15) becomes the pitch cam->y and its y (200)
    // the yaw cam->x. The title under the inactive FailScreen must be reached too. force stays set
    // until the next frame has applied the pose.
    cam->ResetCamera({15, 200, 0});
    EXPECT_FLOAT_EQ(cam->x, 200);
    EXPECT_FLOAT_EQ(cam->y, 15);
    EXPECT_TRUE(cam->force);
    EXPECT_FALSE(label->raycastTarget);
    EXPECT_FALSE(failTitle->raycastTarget);
    Runtime::Step(Frame);
    EXPECT_FALSE(cam->force);
    EXPECT_NEAR(cam->transform().localEulerAngles().y, 200.0f, 1e-2f);
}

}  // namespace
}  // namespace rigtest
