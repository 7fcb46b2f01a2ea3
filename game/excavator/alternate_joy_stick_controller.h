#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/widgets/image.h"

namespace game {

// The simpler joystick of the alternate rig: the same drag-to-value mapping as
// JoyStickController, without gating, touching flag or sound.
class AlternateJoyStickController : public engine::Component,
                                    public engine::IPointerDownHandler,
                                    public engine::IDragHandler,
                                    public engine::IPointerUpHandler {
    GB_COMPONENT(AlternateJoyStickController, engine::Component)
public:
    float XdeadZoneRadius = 0.0f;
    float YdeadZoneRadius = 0.0f;
    GB_FIELDS(XdeadZoneRadius, YdeadZoneRadius)

    engine::Handle<engine::Image> joyStickParentImage;
    engine::Handle<engine::Image> joyStickImage;
    engine::Vector2 inputPoint;

    // Dead-zoned axes (0 strictly inside the radius).
    float X() const;
    float Y() const;
    void SetX(float value) { x = value; }
    void SetY(float value) { y = value; }
    float RawX() const { return x; }
    float RawY() const { return y; }

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // Limits the length to 1, stores the value and places the knob.
    void SetStickValue(engine::Vector2 value);
    // Back to the centre.
    void Release();

private:
    void PlaceKnob();

    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace game
