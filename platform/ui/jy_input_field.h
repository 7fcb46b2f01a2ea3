#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/widgets/text.h"

namespace Tarkel::Jobyard::UI {

// A one-line text entry: tapped, it takes the typed text (the keyboard's characters, or the
// on-screen keyboard's keys); Backspace removes the last character, Tab moves to `next`, Return
// runs onSubmit. A password field shows a dot per character unless revealed. The text lives only
// in this component; Clear() wipes it.
class JYInputField : public engine::Component, public engine::IPointerClickHandler {
    GB_COMPONENT(JYInputField, engine::Component)
public:
    engine::Handle<engine::Text> textLabel;
    engine::Handle<engine::Text> placeholder;
    engine::Handle<JYInputField> next;
    bool isPassword = false;
    int characterLimit = 128;  // characters, not bytes
    engine::UIEvent<> onSubmit;
    GB_FIELDS(textLabel, placeholder, next, isPassword, characterLimit, onSubmit)
    GB_METHODS(Focus, Clear)

    // The field that takes typing, or none.
    static inline engine::Handle<JYInputField> focused;

    void Start() override { Refresh(); }
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    void Focus();
    bool IsFocused() const { return focused.Get() == this; }
    const std::string& Text() const { return text; }
    void SetText(std::string value);
    // Adds characters at the end (control characters are left out, the limit is kept).
    void Type(std::string_view characters);
    // Removes the last character.
    void Backspace();
    // Overwrites and empties the text.
    void Clear();
    void SetRevealed(bool shown);
    bool Revealed() const { return revealed; }

private:
    void Refresh();
    std::string text;
    bool revealed = false;
};

}  // namespace Tarkel::Jobyard::UI
