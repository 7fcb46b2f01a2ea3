#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/widgets/image.h"
#include "game/excavator/controls.h"

namespace game {

// One on-screen joystick. Turns a finger (or the mouse) on its base image into X, Y in -1..1;
// the knob, the base's first child, follows at a third of the base's size. The base's pivot
// sits on an edge in each axis (0 or 1), so the whole base maps to -1..1 and its centre to 0.
class JoyStickController : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IDragHandler,
                           public engine::IPointerUpHandler {
    GB_COMPONENT(JoyStickController, engine::Component)
public:
    // Tutorial steps that gate the horizontal axis of a tutorial joystick.
    static constexpr int TutorialStepStick = 1;
    static constexpr int TutorialStepBoom = 2;
    static constexpr int TutorialStepBucket = 3;
    static constexpr int TutorialStepRotate = 4;

    // This joystick belongs to the tutorial scene: its horizontal axis follows the lesson.
    bool isTutorial = false;
    Side currentSide = Side::Left;
    // Dead zone per axis, in the -1..1 units of the output.
    float XdeadZoneRadius = 0.0f;
    float YdeadZoneRadius = 0.0f;
    GB_FIELDS(isTutorial, currentSide, XdeadZoneRadius, YdeadZoneRadius)

    // The base (own image) and the knob (image of the base's first child), found at start.
    engine::Handle<engine::Image> joyStickParentImage;
    engine::Handle<engine::Image> joyStickImage;
    // Last computed stick position.
    engine::Vector2 inputPoint;
    // The stored "Controls" choice, read at start (0 = Simple).
    int controls = 0;

    // The tutorial's current step while a tutorial runs; the tutorial controller sets it on
    // creation and clears it when it goes. Unset: no lesson gating.
    static inline std::function<int()> tutorialStep;

    // Dead-zoned axes: 0 while the raw value is strictly inside the radius.
    float X() const;
    float Y() const;
    // Raw values.
    void SetX(float value) { x = value; }
    void SetY(float value) { y = value; }
    float RawX() const { return x; }
    float RawY() const { return y; }
    // True from pointer-down to pointer-up on this joystick.
    bool IsTouchingControls() const { return isTouchingControls; }
    void SetIsTouchingControls(bool value) { isTouchingControls = value; }
    // A finger or the mouse is down on the joystick (device input then stays out).
    bool IsHeldByPointer() const { return pointerHeld; }

    void Start() override;
    // A joystick switched off mid-press lets go, so it never stays deflected.
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // The finger's part of a press and a release, shared with keys and gamepads: the touching
    // flag and the "Stick" sound; a release also returns the stick and knob to the centre.
    void BeginTouch();
    void EndTouch();
    // Takes a stick position in -1..1 per axis: gates the horizontal axis, limits the length
    // to 1, stores it and places the knob. Drags and device input both end here.
    void SetStickValue(engine::Vector2 value);
    // A screen point on the base as a stick position (before gating and the length limit);
    // false when the point cannot be mapped onto the base.
    bool ScreenPointToStickValue(engine::Vector2 screenPoint, engine::Vector2& value);

    // A point in the base's local rectangle (pivot at 0) as -1..1 per axis: 2 x / width + s,
    // s = +1 when the pivot is exactly 1 on that axis, else -1.
    static engine::Vector2 LocalPointToStickValue(engine::Vector2 localPoint, engine::Vector2 size,
                                                  engine::Vector2 pivot);

    // Puts the knob where the stored value says (a replay sets the value without a finger).
    void PlaceKnob();

private:
    void Drag(engine::Vector2 screenPosition);
    float GateHorizontal(float value);

    float x = 0.0f;
    float y = 0.0f;
    bool isTouchingControls = false;
    bool pointerHeld = false;
};

}  // namespace game
