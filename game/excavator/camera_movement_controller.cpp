/*
 * Moves the main camera between a row of job views and swaps the buttons that belong to each. The
 * arrows' GoLeft and GoRight are also reached by swipes, which Awake subscribes to and OnDestroy
 * ends. Start restores the view stored under "Job" and places the camera there directly; later
 * changes store the new index and tween the camera. currentJobIndex selects both the camera
 * position and the button group.
 */
#include "game/excavator/camera_movement_controller.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/io/player_prefs.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "game/excavator/swipe_detector.h"

namespace game {

GB_REGISTER_COMPONENT(CameraMovementController);

namespace {
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void CameraMovementController::Awake() {
    SetShown(newModeLabel, false);
    if (engine::Camera* cam = engine::Camera::main()) cameraTweenPosition = cam->GetComponent<engine::TweenPosition>();
    // The callback holds a handle instead of a bare pointer, so a swipe that comes after this
    // controller is destroyed does nothing.
    engine::Handle<CameraMovementController> self(this);
    swipeSubscription = SwipeDetector::Subscribe([self](SwipeDirection direction) {
        CameraMovementController* controller = self.Get();
        if (!controller) return;
        // The view moves against the swipe, as if the finger pulled the scene along: a swipe to
        // the right brings in the view on the left.
        if (direction == SwipeDirection::Right) controller->GoLeft();
        if (direction == SwipeDirection::Left) controller->GoRight();
    });
}

void CameraMovementController::OnDestroy() { SwipeDetector::Unsubscribe(swipeSubscription); }

engine::Vector3 CameraMovementController::ViewPosition(int view) const {
    // An index out of range or an empty entry gives the world origin, so the camera is sent there
    // instead of staying put.
    if (view < 0 || view >= static_cast<int>(cameraPositions.size())) return engine::Vector3::zero();
    const engine::Transform* t = cameraPositions[static_cast<size_t>(view)].Get();
    return t ? t->position() : engine::Vector3::zero();
}

void CameraMovementController::ShowButtons(int view) {
    // There may be fewer button groups than views; a view without one shows no buttons.
    if (view < 0 || view >= static_cast<int>(jobButtons.size())) return;
    if (engine::TweenPosition* tween = jobButtons[static_cast<size_t>(view)].Get()) {
        tween->SetForward();
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

void CameraMovementController::HideButtons(int view) {
    if (view < 0 || view >= static_cast<int>(jobButtons.size())) return;
    if (engine::TweenPosition* tween = jobButtons[static_cast<size_t>(view)].Get()) tween->PlayReverse();
}

void CameraMovementController::Start() {
    // A main camera listed after this controller in the scene file is enabled only after its
    // creation step.
    if (!cameraTweenPosition)
        if (engine::Camera* cam = engine::Camera::main())
            cameraTweenPosition = cam->GetComponent<engine::TweenPosition>();
    // Every group starts out in reverse, toward its hidden end; the ShowButtons call at the end of
    // Start then brings in the current one.
    for (auto& button : jobButtons) {
        if (engine::TweenPosition* tween = button.Get()) {
            tween->SetReverse();
            tween->ResetToBeginning();
            tween->PlayReverse();
        }
    }
    if (engine::PlayerPrefs::HasKey("Job")) {
        currentJobIndex = engine::PlayerPrefs::GetInt("Job", 1);
    } else {
        engine::PlayerPrefs::SetInt("Job", 1);
        currentJobIndex = 1;
    }
    // A one-time request for view 0, cleared as soon as it is read. "Job" is left as it was, so
    // the next start without the request returns to the stored view.
    if (engine::PlayerPrefs::GetInt("GoToSky", 0) == 1) {
        currentJobIndex = 0;
        engine::PlayerPrefs::SetInt("GoToSky", 0);
    }
    // A stored view the screen no longer has falls back to the nearest one.
    if (!cameraPositions.empty() && (currentJobIndex < 0 || currentJobIndex > LastView())) {
        engine::Log::Warning("Job view " + std::to_string(currentJobIndex) + " does not exist; showing the nearest");
        // With a last view of 3, a stored 7 becomes 3 and a stored -2 becomes 0.
        currentJobIndex = engine::Mathf::Clamp(currentJobIndex, 0, LastView());
    }
    if (engine::Camera* cam = engine::Camera::main()) cam->transform().SetPosition(ViewPosition(currentJobIndex));
    UpdateArrows();
    ShowButtons(currentJobIndex);
}

// Hides arrows but never shows them; GoLeft and GoRight switch the opposite arrow back on.
void CameraMovementController::UpdateArrows() {
    if (currentJobIndex >= LastView()) SetShown(rightButton, false);
    if (currentJobIndex <= 0) SetShown(leftButton, false);
}

void CameraMovementController::TweenTo(engine::Vector3 point) {
    engine::TweenPosition* tween = cameraTweenPosition.Get();
    if (!tween) return;
    // The view points are world positions, so the tween has to work in world space too. It starts
    // from where the camera is now, so a change made during a running tween does not jump.
    tween->worldSpace = true;
    tween->from = tween->transform().position();
    tween->to = point;
    tween->SetForward();
    tween->ResetToBeginning();
    tween->PlayForward();
}

void CameraMovementController::GoRight() {
    if (engine::SceneObject* l = leftButton.Get(); l && !l->activeSelf()) l->SetActive(true);
    if (currentJobIndex < LastView()) {
        // Must come before the index changes, or the new view's buttons would be hidden and the
        // old ones left on screen.
        HideButtons(currentJobIndex);
        ++currentJobIndex;
        engine::PlayerPrefs::SetInt("Job", currentJobIndex);
        TweenTo(ViewPosition(currentJobIndex));
        ShowButtons(currentJobIndex);
    }
    // Comes after the left arrow was switched on above, so with a single view that arrow is hidden
    // again.
    UpdateArrows();
    SetShown(newModeLabel, currentJobIndex == 1);
}

void CameraMovementController::GoLeft() {
    if (engine::SceneObject* r = rightButton.Get(); r && !r->activeSelf()) r->SetActive(true);
    // At view 0 a further swipe stores nothing and moves nothing; just the arrows and the label
    // are refreshed.
    if (currentJobIndex > 0) {
        HideButtons(currentJobIndex);
        --currentJobIndex;
        engine::PlayerPrefs::SetInt("Job", currentJobIndex);
        TweenTo(ViewPosition(currentJobIndex));
        ShowButtons(currentJobIndex);
    }
    SetShown(newModeLabel, currentJobIndex == 1);
    UpdateArrows();
}

}  // namespace game
