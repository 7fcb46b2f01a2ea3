/*
 * Turns pointer drags into a stick value and keeps the knob image in step with it. Press and drag
 * both pass through OnDrag to SetStickValue, and lifting the pointer calls Release. The axes are
 * stored raw, and the dead zone is applied when X() or Y() is read.
 */
#include "game/excavator/alternate_joy_stick_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/core/rect_transform_utility.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/excavator/rig_motion.h"

namespace game {

GB_REGISTER_COMPONENT(AlternateJoyStickController);

float AlternateJoyStickController::X() const { return RigMotion::DeadZone(x, XdeadZoneRadius); }
float AlternateJoyStickController::Y() const { return RigMotion::DeadZone(y, YdeadZoneRadius); }

void AlternateJoyStickController::Start() {
    joyStickParentImage = GetComponent<engine::Image>();
    joyStickImage = nullptr;
    // The knob is the first child; without one the stick still gives values, and PlaceKnob does
    // nothing.
    if (transform().childCount() > 0)
        joyStickImage = transform().GetChild(0)->sceneObject().GetComponent<engine::Image>();
    inputPoint = engine::Vector2::zero();
}

void AlternateJoyStickController::SetStickValue(engine::Vector2 value) {
    // Shortening the whole vector keeps its direction: (3, 4) becomes (0.6, 0.8).
    if (value.magnitude() > 1.0f) value = value.normalized();
    inputPoint = value;
    x = value.x;
    y = value.y;
    PlaceKnob();
}

void AlternateJoyStickController::Release() {
    // Has to be cleared before PlaceKnob, which takes the knob's place from inputPoint.
    inputPoint = engine::Vector2::zero();
    PlaceKnob();
    x = 0.0f;
    y = 0.0f;
}

void AlternateJoyStickController::PlaceKnob() {
    engine::Image* knob = joyStickImage.Get();
    engine::RectTransform* base = engine::RectTransform::Of(*this);
    engine::RectTransform* knobRect = knob ? engine::RectTransform::Of(*knob) : nullptr;
    if (!base || !knobRect) return;
    const engine::Rect r = base->rect();
    // Full deflection moves the knob by a third of the base's size: at width 300, x = 1 puts it
    // 100 from its anchor.
    knobRect->SetAnchoredPosition({inputPoint.x * r.width / 3.0f, inputPoint.y * r.height / 3.0f});
}

void AlternateJoyStickController::OnPointerDown(engine::PointerEventData& eventData) {
    // Small movements count as a drag at once, and the direct call lets a press without movement
    // set the stick.
    eventData.useDragThreshold = false;
    OnDrag(eventData);
}

void AlternateJoyStickController::OnDrag(engine::PointerEventData& eventData) {
    engine::RectTransform* base = engine::RectTransform::Of(*this);
    if (!base) return;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*base, eventData.position, local)) return;
    const engine::Rect r = base->rect();
    // A rect without area gives no scale to map the point with, so the stick keeps its last value.
    if (r.width == 0.0f || r.height == 0.0f) return;
    SetStickValue(JoyStickController::LocalPointToStickValue(local, r.size(), base->pivot()));
}

void AlternateJoyStickController::OnPointerUp(engine::PointerEventData&) { Release(); }

}  // namespace game
