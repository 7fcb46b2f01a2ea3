/*
 * Checks the selection screen, where a camera moves between three views by arrow calls or swipes.
 * The controller reads the stored view from PlayerPrefs when it starts, so a test writes its
 * preferences before Build. Each move updates the index, the stored job, the arrows and the camera
 * tween, and the tests read these after enough simulated time. The last test checks the swipe
 * classifier alone, without a scene.
 */
#include "game/excavator/camera_movement_controller.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/tween/tween_position.h"
#include "game/excavator/swipe_detector.h"
#include "level_fixture.h"

namespace rigtest {
namespace {

using game::CameraMovementController;

class CameraMovementTest : public LevelTest {
protected:
    void Build() {
        Runtime::BeginCreationBatch();
        SceneObject* camObject = SceneObject::Create("Main Camera");
        camObject->tag = "MainCamera";
        camObject->AddComponent<Camera>();
        cameraTween = camObject->AddComponent<TweenPosition>();
        cameraTween->duration = 0.5f;
        // Tweens start disabled, so that nothing moves until the controller sets one going.
        cameraTween->SetEnabled(false);

        SceneObject* selection = SceneObject::Create("Selection");
        controller = selection->AddComponent<CameraMovementController>();
        for (int i = 0; i < 3; ++i) {
            SceneObject* view = SceneObject::Create("View" + std::to_string(i), &selection->transform());
            // Views stand 100 apart on x, so the camera's x divided by 100 tells which view it
            // shows.
            view->transform().SetPosition({i * 100.0f, 10.0f, 0.0f});
            controller->cameraPositions.emplace_back(&view->transform());
            SceneObject* buttons = SceneObject::Create("Buttons" + std::to_string(i), &selection->transform());
            auto* tween = buttons->AddComponent<TweenPosition>();
            tween->from = {0, -300, 0};
            tween->to = {0, 0, 0};
            tween->duration = 0.25f;
            tween->SetEnabled(false);
            controller->jobButtons.emplace_back(tween);
        }
        controller->leftButton = SceneObject::Create("Left", &selection->transform());
        controller->rightButton = SceneObject::Create("Right", &selection->transform());
        controller->newModeLabel = SceneObject::Create("NewMode", &selection->transform());
        // The controller's lists and buttons are complete before the batch ends and the first
        // frame runs.
        Runtime::EndCreationBatch();
        Runtime::Step(Frame);
        camera = &camObject->transform();
    }
    bool Shown(const char* name) {
        SceneObject* o = SceneObject::FindIncludingInactive(std::string("Selection/") + name);
        return o && o->activeSelf();
    }
    Vector3 Buttons(int view) {
        return SceneObject::Find("Buttons" + std::to_string(view))->transform().localPosition();
    }
    // One stroke takes three frames: begin, half way, end. A positive dx is a stroke to the right,
    // which moves to the view on the left.
    void Swipe(float dx) {
        Input::QueueTouch(0, TouchPhase::Began, {640, 360});
        Runtime::Step(Frame);
        Input::QueueTouch(0, TouchPhase::Moved, {640 + dx * 0.5f, 360});
        Runtime::Step(Frame);
        Input::QueueTouch(0, TouchPhase::Ended, {640 + dx, 360});
        Runtime::Step(Frame);
    }

    TweenPosition* cameraTween = nullptr;
    CameraMovementController* controller = nullptr;
    Transform* camera = nullptr;
};

TEST_F(CameraMovementTest, AFirstRunOpensOnTheTrainingYardAndStoresIt) {
    Build();
    EXPECT_EQ(controller->currentJobIndex, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Job", -1), 1);
    // On opening, the camera stands at the view after a single frame, with no glide from
    // elsewhere.
    EXPECT_EQ(camera->position(), (Vector3{100, 10, 0}));
    EXPECT_FALSE(Shown("NewMode"));
    EXPECT_TRUE(Shown("Left"));
    EXPECT_TRUE(Shown("Right"));
    // Twice the 0.25 s of the button tween, so the slide has finished.
    Runtime::Simulate(0.5f);
    EXPECT_EQ(Buttons(1), (Vector3{0, 0, 0}));     // the view's buttons slid in
    EXPECT_EQ(Buttons(0), (Vector3{0, -300, 0}));  // the others stay out
}

TEST_F(CameraMovementTest, GoingRightGlidesToTheNextViewAndStopsAtTheLast) {
    Build();
    controller->GoRight();
    EXPECT_EQ(controller->currentJobIndex, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Job", -1), 2);
    EXPECT_FALSE(Shown("Right"));
    EXPECT_FALSE(Shown("NewMode"));
    // The camera tween lasts 0.5 s, so after 1 s it has arrived.
    Runtime::Simulate(1.0f);
    EXPECT_LT(Vector3::Distance(camera->position(), {200, 10, 0}), 1e-3f);

    // A swipe to the left on the last view goes nowhere and keeps the right arrow hidden.
    Swipe(-400);
    EXPECT_EQ(controller->currentJobIndex, 2);
    EXPECT_FALSE(Shown("Right"));

    Swipe(400);  // a swipe to the right goes left
    EXPECT_EQ(controller->currentJobIndex, 1);
    EXPECT_TRUE(Shown("Right"));
    // The label does not follow from the index alone: view 1 hides it on a first opening but shows
    // it when reached from view 2.
    EXPECT_TRUE(Shown("NewMode"));
    controller->GoLeft();
    EXPECT_EQ(controller->currentJobIndex, 0);
    EXPECT_FALSE(Shown("Left"));
    controller->GoLeft();
    EXPECT_EQ(controller->currentJobIndex, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Job", -1), 0);
}

TEST_F(CameraMovementTest, LeavingTheBalloonGameOpensTheSkyOnceThenTheStoredView) {
    PlayerPrefs::SetInt("Job", 2);
    // A one-time flag that takes precedence over the stored job. It is cleared on use and leaves
    // Job at 2, and since preferences outlive Runtime::Reset, the second Build opens view 2.
    PlayerPrefs::SetInt("GoToSky", 1);
    Build();
    EXPECT_EQ(controller->currentJobIndex, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("GoToSky", -1), 0);
    EXPECT_FALSE(Shown("Left"));
    EXPECT_EQ(camera->position(), (Vector3{0, 10, 0}));

    Runtime::Reset();  // the next visit of the selection screen
    Build();
    EXPECT_EQ(controller->currentJobIndex, 2);
}

TEST_F(CameraMovementTest, AStoredViewTheScreenDoesNotHaveFallsBackToTheNearest) {
    PlayerPrefs::SetInt("Job", 7);
    // Capturing begins before Build because the warning is logged while the controller starts.
    // Index 7 is then brought down to 2, the last of three views.
    LogCapture log;
    Build();
    EXPECT_EQ(controller->currentJobIndex, 2);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

TEST_F(CameraMovementTest, TheSwipeSubscriptionEndsWithTheController) {
    Build();
    const int subscribers = game::SwipeDetector::SubscriberCount();
    Destroy(controller->sceneObject());
    // Destruction is deferred, so it is flushed before counting. The count is compared with its
    // earlier value because the subscriber list is static and may hold others.
    Runtime::FlushDestroys();
    EXPECT_EQ(game::SwipeDetector::SubscriberCount(), subscribers - 1);
}

TEST(SwipeDetectorTest, StrokesAreClassifiedByTheirLongerAxis) {
    game::SwipeDirection d;
    // A stroke of 50 is too short to count, while 150 is enough further down. The direction is
    // meaningful only when Classify returns true.
    EXPECT_FALSE(game::SwipeDetector::Classify(1000, 0, 0, 50, 0, d));
    ASSERT_TRUE(game::SwipeDetector::Classify(1000, 0, 0, 200, 40, d));
    EXPECT_EQ(d, game::SwipeDirection::Right);
    // Start is (500, 0) and end (300, -50): dx = -200 outweighs dy = -50, so this is Left and not
    // Down.
    ASSERT_TRUE(game::SwipeDetector::Classify(1000, 500, 0, 300, -50, d));
    EXPECT_EQ(d, game::SwipeDirection::Left);
    // y grows upward here, so a rise from 0 to 150 is Up and a fall from 500 to 300 is Down.
    ASSERT_TRUE(game::SwipeDetector::Classify(1000, 0, 0, 10, 150, d));
    EXPECT_EQ(d, game::SwipeDirection::Up);
    ASSERT_TRUE(game::SwipeDetector::Classify(1000, 0, 500, 10, 300, d));
    EXPECT_EQ(d, game::SwipeDirection::Down);
}

}  // namespace
}  // namespace rigtest
