#pragma once
#include "engine/ui/events/ui_event.h"
#include "engine/ui/widgets/selectable.h"

namespace engine {

// An on/off control; a click flips it. Its graphic (a check mark) shows while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
    GB_COMPONENT(Toggle, Selectable)
public:
    Handle<Graphic> graphic;
    // Called with the new state.
    UIEvent<bool> onValueChanged;
    void VisitFields(FieldVisitor& v) override;

    bool isOn() const { return on; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void ShowGraphic();
    bool on = true;
};

}  // namespace engine
