#pragma once
#include "engine/ui/events/ui_event.h"
#include "engine/ui/widgets/selectable.h"

namespace engine {

// A control that runs its click event when the player presses and releases on it.
class Button : public Selectable, public IPointerClickHandler {
    GB_COMPONENT(Button, Selectable)
public:
    // Bound calls from the scene file, then listeners added from code.
    UIEvent<> onClick;
    GB_FIELDS(onClick)
    GB_METHODS(Press)

    // Clicks the button as the player would (nothing while it is not interactable).
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
