/*
 * A click flips one flag through SetIsOn, which raises the event only on a change; ShowGraphic
 * turns the flag into the graphic's alpha.
 */
#include "engine/ui/widgets/toggle.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(Toggle);

void Toggle::VisitFields(FieldVisitor& v) {
    Super::VisitFields(v);
    VisitField(v, "isOn", on);
    VisitField(v, "graphic", graphic);
    VisitField(v, "onValueChanged", onValueChanged);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->fadeAlpha = on ? 1.0f : 0.0f;
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    on = value;
    ShowGraphic();
}

void Toggle::SetIsOn(bool value) {
    // Stops a listener that passes its value straight back from looping.
    if (on == value) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!on);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // VisitFields can change the flag without touching the graphic, so the alpha is matched here.
    ShowGraphic();
}

}  // namespace engine
