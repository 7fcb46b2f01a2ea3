#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"

namespace game {

// The prototype's on-screen joystick: dragging maps the pointer into the base as the game's
// joysticks do, each axis clamped to -1..1 on its own (a corner reads 1, 1), the knob kept on
// the unit circle, and the values shown as text. LeftJoystick and RightJoystick say where the
// values go.
class DragJoystick : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler {
public:
    using Super = engine::Component;
    engine::Handle<engine::Image> bgImage;
    engine::Handle<engine::Image> joyStickImage;
    engine::Handle<engine::Text> pointText;
    float x = 0.0f;
    float y = 0.0f;

    void OnPointerDown(engine::PointerEventData& eventData) override { Drag(eventData.position); }
    void OnDrag(engine::PointerEventData& eventData) override { Drag(eventData.position); }
    void OnPointerUp(engine::PointerEventData& eventData) override;

    engine::Vector2 InputPoint() const { return {x, y}; }
    // The label's text for a value pair ("X: 0.5\nY: -1").
    static std::string Label(float x, float y);

protected:
    // Hands the values on to the rigs.
    virtual void Push() = 0;

private:
    void Drag(engine::Vector2 screenPoint);
    void Set(engine::Vector2 raw);
};

}  // namespace game
