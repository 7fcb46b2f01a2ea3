/*
 * Turns pointer presses on a joystick's base into a gated stick value of length at most 1, and
 * moves the knob to match. A press or drag runs from the screen point through the base's local
 * rectangle to SetStickValue, where gating, length limit, storage and knob placement happen in
 * that order. Readers get the value through the dead zones in X and Y. EndTouch is the common way
 * back to rest for a released pointer, a disabled joystick and device input.
 */
#include "game/excavator/joy_stick_controller.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/io/player_prefs.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/core/rect_transform_utility.h"
#include "game/excavator/rig_motion.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(JoyStickController);

float JoyStickController::X() const { return RigMotion::DeadZone(x, XdeadZoneRadius); }
float JoyStickController::Y() const { return RigMotion::DeadZone(y, YdeadZoneRadius); }

void JoyStickController::Start() {
    controls = engine::PlayerPrefs::GetInt(std::string(ControlsKey), 0);
    joyStickParentImage = GetComponent<engine::Image>();
    joyStickImage = nullptr;
    // A base without children leaves the knob handle empty, and PlaceKnob then does nothing while
    // the values still work.
    if (transform().childCount() > 0)
        joyStickImage = transform().GetChild(0)->sceneObject().GetComponent<engine::Image>();
    inputPoint = engine::Vector2::zero();
}

void JoyStickController::OnDisable() {
    pointerHeld = false;
    // EndTouch runs only if there is something to let go, so disabling a resting joystick does not
    // stop the "Stick" sound.
    if (isTouchingControls || x != 0.0f || y != 0.0f) EndTouch();
}

engine::Vector2 JoyStickController::LocalPointToStickValue(engine::Vector2 localPoint, engine::Vector2 size,
                                                           engine::Vector2 pivot) {
    // With pivot 0 and width 300, a local x of 150 gives 2 * 0.5 - 1 = 0, the centre. With pivot 1
    // the local x runs from -300 to 0, and -150 gives -1 + 1 = 0 as well. A zero size counts as
    // offset 0 instead of dividing by it.
    const float nx = size.x != 0.0f ? localPoint.x / size.x : 0.0f;
    const float ny = size.y != 0.0f ? localPoint.y / size.y : 0.0f;
    const float sx = pivot.x == 1.0f ? 1.0f : -1.0f;
    const float sy = pivot.y == 1.0f ? 1.0f : -1.0f;
    return {2.0f * nx + sx, 2.0f * ny + sy};
}

bool JoyStickController::ScreenPointToStickValue(engine::Vector2 screenPoint, engine::Vector2& value) {
    engine::RectTransform* base = engine::RectTransform::Of(*this);
    if (!base) return false;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*base, screenPoint, local)) return false;
    const engine::Rect r = base->rect();
    if (r.width == 0.0f || r.height == 0.0f) return false;
    value = LocalPointToStickValue(local, r.size(), base->pivot());
    return true;
}

// On a tutorial joystick the lesson alone decides, so the Simple rule at the end is not reached.
// Without a running lesson the value passes unchanged.
float JoyStickController::GateHorizontal(float value) {
    if (isTutorial) {
        if (!tutorialStep) return value;
        switch (tutorialStep()) {
            case TutorialStepStick:
            case TutorialStepBoom:
                return 0.0f;
            case TutorialStepBucket:
                return currentSide == Side::Left ? 0.0f : value;
            case TutorialStepRotate:
                if (currentSide != Side::Right) return value;
                // Read again because the choice may have changed since Start; only the Simple
                // scheme blocks the right stick here.
                controls = engine::PlayerPrefs::GetInt(std::string(ControlsKey), 0);
                return controls == 0 ? 0.0f : value;
            default:
                return value;
        }
    }
    // The Simple scheme has no separate bucket: its right joystick moves only up and down.
    if (controls == 0 && currentSide == Side::Right) return 0.0f;
    return value;
}

void JoyStickController::SetStickValue(engine::Vector2 value) {
    // Gating comes before the length limit, so a diagonal drag on a gated stick still reaches
    // full Y.
    value.x = GateHorizontal(value.x);
    // A drag to (1, 1) becomes about (0.71, 0.71), while shorter values keep their length.
    if (value.magnitude() > 1.0f) value = value.normalized();
    inputPoint = value;
    x = value.x;
    y = value.y;
    PlaceKnob();
}

void JoyStickController::PlaceKnob() {
    engine::Image* knob = joyStickImage.Get();
    engine::RectTransform* base = engine::RectTransform::Of(*this);
    if (!knob || !base) return;
    engine::RectTransform* knobRect = engine::RectTransform::Of(*knob);
    if (!knobRect) return;
    const engine::Rect r = base->rect();
    // On a base 300 wide, full deflection moves the knob 100 from its anchor.
    knobRect->SetAnchoredPosition({inputPoint.x * r.width / 3.0f, inputPoint.y * r.height / 3.0f});
}

void JoyStickController::Drag(engine::Vector2 screenPosition) {
    engine::Vector2 value;
    // A point that cannot be mapped keeps the previous stick value.
    if (!ScreenPointToStickValue(screenPosition, value)) return;
    SetStickValue(value);
}

void JoyStickController::BeginTouch() {
    isTouchingControls = true;
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Stick");
}

void JoyStickController::EndTouch() {
    isTouchingControls = false;
    if (AudioManager* audio = AudioManager::instance()) audio->Stop("Stick");
    // PlaceKnob reads inputPoint, so it must be zeroed first for the knob to return to the centre.
    inputPoint = engine::Vector2::zero();
    PlaceKnob();
    x = 0.0f;
    y = 0.0f;
}

void JoyStickController::OnPointerDown(engine::PointerEventData& eventData) {
    // Tells JoyStickDeviceInput::Poll to leave this joystick to the pointer until release.
    pointerHeld = true;
    // The knob follows the finger from its first movement, not after the drag threshold.
    eventData.useDragThreshold = false;
    BeginTouch();
    Drag(eventData.position);
}

void JoyStickController::OnDrag(engine::PointerEventData& eventData) { Drag(eventData.position); }

void JoyStickController::OnPointerUp(engine::PointerEventData&) {
    pointerHeld = false;
    EndTouch();
}

}  // namespace game
