/*
 * Switches the joystick graphics, rings and instruction panels from one tutorial step to the next.
 * The stick and boom steps act at once: they put a capsule base on their joystick, show its rings
 * and grow it in. The bucket and rotate steps start a routine that runs SwitchToCircle on the
 * right or left joystick, turning the capsule look into the round one over three quarters of a
 * second. The steps build on each other's state, since each changes only the parts it names.
 */
#include "game/tutorial/joy_stick_ui_controller.h"

#include "engine/core/component_registry.h"
#include "game/shell/tween_play.h"

namespace game {

GB_REGISTER_COMPONENT(JoyStickUIController);

using Tarkel::Jobyard::TweenScaleController;

namespace {

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

engine::Image* BaseOf(TweenScaleController* joyStick) {
    return joyStick ? joyStick->GetComponent<engine::Image>() : nullptr;
}

// Restarts the scale tween from its beginning, so a joystick already at full size grows in again.
void GrowIn(TweenScaleController* joyStick) {
    if (joyStick) PlayForwardFromBeginning(joyStick->tweenScale());
}

void ShowPanel(const engine::Handle<TutorialInfoPanelController>& panel) {
    if (TutorialInfoPanelController* p = panel.Get()) p->ShowPanel();
}

}  // namespace

void JoyStickUIController::Start() {
    SetActive(leftCapsuleRings, false);
    SetActive(leftCircleRings, false);
    SetActive(rightCapsuleRings, false);
    SetActive(rightCircleRings, false);
}

void JoyStickUIController::SetJoyStickImage(const std::string& sprite, engine::Image* image) {
    if (!image) return;
    image->sprite = sprite;
    // Comes after the sprite change, because the native size is taken from the sprite now set.
    image->SetNativeSize();
}

void JoyStickUIController::SetStickMovementUI() {
    if (TweenScaleController* right = righJoyStick.Get()) right->sceneObject().SetActive(false);
    SetJoyStickImage(capsule, BaseOf(leftJoyStick.Get()));
    SetActive(leftCapsuleRings, true);
    GrowIn(leftJoyStick.Get());
    ShowPanel(leftCapsulePanel);
}

void JoyStickUIController::SetBoomMovementUI() {
    TweenScaleController* right = righJoyStick.Get();
    SetJoyStickImage(capsule, BaseOf(right));
    // Undoes the hiding done by SetStickMovementUI, so the right joystick is active before its
    // grow-in plays.
    if (right) right->sceneObject().SetActive(true);
    SetActive(rightCapsuleRings, true);
    GrowIn(right);
    ShowPanel(rightCapsulePanel);
}

void JoyStickUIController::SetBucketMovementUI() {
    StartRoutine(BucketMovementRoutine());
    // The panel does not wait for the routine: it is told to show while the joystick is still
    // changing shape.
    ShowPanel(rightCirclePanel);
}

void JoyStickUIController::SetRotateMovementUI() {
    StartRoutine(RotateMovementRoutine());
    ShowPanel(leftCirclePanel);
}

// Hides the four instruction panels only; joysticks and rings stay as the last step left them.
void JoyStickUIController::HideAllUI() {
    for (auto* panel : {&leftCapsulePanel, &leftCirclePanel, &rightCapsulePanel, &rightCirclePanel})
        if (TutorialInfoPanelController* p = panel->Get()) p->HidePanel();
}

engine::Routine JoyStickUIController::BucketMovementRoutine() {
    co_await SwitchToCircle(righJoyStick, rightCapsuleRings, rightCircleRings);
}

engine::Routine JoyStickUIController::RotateMovementRoutine() {
    co_await SwitchToCircle(leftJoyStick, leftCapsuleRings, leftCircleRings);
}

// The handles are taken by value so the routine holds its own copies across the waits, and the
// joystick is looked up again after each wait instead of keeping a raw pointer. The shrink gets
// half a second before the base changes, then a quarter of a second passes before the round rings
// appear and the joystick grows back.
engine::Routine JoyStickUIController::SwitchToCircle(engine::Handle<TweenScaleController> joyStick,
                                                     engine::Handle<engine::SceneObject> capsuleRings,
                                                     engine::Handle<engine::SceneObject> circleRings) {
    if (TweenScaleController* stick = joyStick.Get()) PlayReverseFromEnd(stick->tweenScale());
    SetActive(capsuleRings, false);
    co_await engine::Seconds(0.5);
    SetJoyStickImage(circle, BaseOf(joyStick.Get()));
    co_await engine::Seconds(0.25);
    SetActive(circleRings, true);
    GrowIn(joyStick.Get());
}

}  // namespace game
