/*
 * Pointer clicks and Press calls share one check, so neither runs onClick on a disabled or
 * non-interactable button.
 */
#include "engine/ui/widgets/button.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(Button);

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine
