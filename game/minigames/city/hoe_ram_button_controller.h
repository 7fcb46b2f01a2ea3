#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/events/event_handlers.h"

namespace game {

// One of the two on-screen hammer buttons: held down, it runs the hoe ram. The press sinks the
// button's graphic to three quarters and starts "HoeRam"; letting go stops the sound and lifts
// the graphic back.
class HoeRamButtonController : public engine::Component,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler {
    GB_COMPONENT(HoeRamButtonController, engine::Component)
public:
    bool buttonPressed = false;
    // The button's graphic.
    engine::Handle<engine::Transform> childButton;
    GB_FIELDS(childButton)

    static constexpr float PressedScale = 0.75f;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // A button disabled while held lets go.
    void OnDisable() override;

private:
    void Release();
};

}  // namespace game
