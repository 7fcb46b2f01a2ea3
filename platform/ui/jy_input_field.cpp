/*
 * Edits one line of UTF-8 text for whichever field holds the shared focus. Update passes keyboard
 * input to the focused field, while other code may call Type and Backspace directly. Each edit
 * ends in Refresh, which rebuilds the label from the text, the reveal flag and the focus.
 */
#include "platform/ui/jy_input_field.h"

#include "engine/core/component_registry.h"
#include "engine/input/input.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(JYInputField);

namespace {

// UTF-8 bytes after the first have the form 10xxxxxx: in "é" (C3 A9), A9 & C0 gives 80, but C3 &
// C0 gives C0.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += IsContinuation(c) ? 0 : 1;
    return count;
}

}  // namespace

void JYInputField::Update() {
    if (!IsFocused()) return;
    const std::string& typed = engine::Input::inputString();
    if (!typed.empty()) Type(typed);
    if (engine::Input::GetKeyDown(engine::KeyCode::Backspace)) Backspace();
    if (engine::Input::GetKeyDown(engine::KeyCode::Tab) && next) {
        next->Focus();
    } else if (engine::Input::GetKeyDown(engine::KeyCode::Return)) {
        onSubmit.Invoke();
    }
}

void JYInputField::OnDisable() {
    if (IsFocused()) focused = {};
    Refresh();
}

void JYInputField::OnPointerClick(engine::PointerEventData&) { Focus(); }

void JYInputField::Focus() {
    JYInputField* before = focused.Get();
    focused = this;
    // Runs after focused has changed, so the old field redraws without its cursor.
    if (before && before != this) before->Refresh();
    Refresh();
}

void JYInputField::SetText(std::string value) {
    Clear();
    Type(value);
}

// Walks whole characters, so the limit never cuts one in half. With a limit of 3 and "ab" present,
// typing "éx" adds "é" and drops "x". A negative limit counts as 0.
void JYInputField::Type(std::string_view characters) {
    std::size_t count = CountCharacters(text);
    for (std::size_t i = 0; i < characters.size();) {
        std::size_t length = 1;
        while (i + length < characters.size() && IsContinuation(characters[i + length])) ++length;
        const auto lead = static_cast<unsigned char>(characters[i]);
        const bool control = lead < 0x20 || lead == 0x7f;
        if (!control && count < static_cast<std::size_t>(std::max(characterLimit, 0))) {
            text.append(characters.substr(i, length));
            ++count;
        }
        i += length;
    }
    Refresh();
}

// Drops continuation bytes first, then the lead byte: "aé" loses A9, then C3, and leaves "a".
// Empty text stays empty.
void JYInputField::Backspace() {
    while (!text.empty() && IsContinuation(text.back())) text.pop_back();
    if (!text.empty()) text.pop_back();
    Refresh();
}

void JYInputField::Clear() {
    // A password must not linger in freed memory.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
    Refresh();
}

void JYInputField::SetRevealed(bool shown) {
    revealed = shown;
    Refresh();
}

void JYInputField::Refresh() {
    if (placeholder) placeholder->SetEnabled(text.empty() && !IsFocused());
    if (!textLabel) return;
    std::string shown;
    if (isPassword && !revealed) {
        for (std::size_t i = CountCharacters(text); i > 0; --i) shown += "\u2022";
    } else {
        shown = text;
    }
    if (IsFocused()) shown += "|";
    textLabel->text = shown;
}

}  // namespace Tarkel::Jobyard::UI
