/*
 * Builds a tap keyboard from text rows and sends each tap to the input field that has focus. Awake
 * splits the rows into keys, places one clone per key and keeps the pairs of key and clone; Press
 * acts on the key string and Relabel redraws the captions when shift changes.
 */
#include "platform/ui/jy_on_screen_keyboard.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text.h"
#include "platform/ui/jy_input_field.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(JYOnScreenKeyboard);

namespace {

// "{shift}zx" gives "{shift}", "z" and "x". A brace that is never closed takes the rest of the row
// as one key, and a multi-byte UTF-8 character stays whole.
std::vector<std::string> SplitKeys(const std::string& row) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < row.size();) {
        std::size_t length = 1;
        if (row[i] == '{') {
            const std::size_t close = row.find('}', i);
            length = close == std::string::npos ? row.size() - i : close - i + 1;
        } else {
            while (i + length < row.size() && (static_cast<unsigned char>(row[i + length]) & 0xC0) == 0x80) ++length;
        }
        keys.push_back(row.substr(i, length));
        i += length;
    }
    return keys;
}

float WidthOf(const std::string& key) {
    if (key == "{space}") return 5;
    if (key == "{shift}" || key == "{bksp}" || key == "{done}") return 2;
    return 1;
}

// Only a to z change, by the ASCII distance of 32 ('a' 97 becomes 'A' 65); digits, signs and
// multi-byte characters come back as they are.
std::string Upper(const std::string& key) {
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return std::string(1, static_cast<char>(key[0] - 32));
    return key;
}

}  // namespace

void JYOnScreenKeyboard::Awake() {
    if (!keyTemplate) return;
    // The template stays hidden; each clone is switched on once its place and listener are set.
    keyTemplate->SetActive(false);
    float y = 0;
    for (const std::string& row : rows) {
        float x = 0;
        for (const std::string& key : SplitKeys(row)) {
            // A wide key also covers the gaps it spans, so columns stay aligned: with the default
            // sizes "{space}" is 5 * 64 + 4 * 6 = 344 units.
            const float width = WidthOf(key) * keySize.x + (WidthOf(key) - 1) * spacing;
            engine::SceneObject* clone = engine::Instantiate(*keyTemplate, &transform());
            clone->name = "Key " + key;
            if (auto* rect = engine::RectTransform::Of(clone)) {
                rect->SetAnchors({0, 1}, {0, 1});
                rect->SetPivot({0, 1});
                rect->SetSizeDelta({width, keySize.y});
                // The anchor is the top-left corner and y grows upwards, so lower rows get
                // negative values: 0, -62, -124 with the defaults.
                rect->SetAnchoredPosition({x, -y});
            }
            if (auto* button = clone->GetComponent<engine::Button>()) {
                // Captures key by value, because the loop's strings are gone by the time of a tap.
                button->onClick.AddListener([this, key] { Press(key); });
            }
            clone->SetActive(true);
            keys.emplace_back(key, clone);
            x += width + spacing;
        }
        y += keySize.y + spacing;
    }
    Relabel();
}

void JYOnScreenKeyboard::Show() { sceneObject().SetActive(true); }
void JYOnScreenKeyboard::Hide() { sceneObject().SetActive(false); }

// Shift works without a focused field; the other keys do nothing then. It lasts for one character
// key: shift, "a", "b" types "Ab". Space and delete leave it on.
void JYOnScreenKeyboard::Press(const std::string& key) {
    JYInputField* field = JYInputField::focused.Get();
    if (key == "{shift}") {
        shifted = !shifted;
        Relabel();
        return;
    }
    if (key == "{done}") {
        if (field) field->onSubmit.Invoke();
        return;
    }
    if (!field) return;
    if (key == "{bksp}") {
        field->Backspace();
    } else if (key == "{space}") {
        field->Type(" ");
    } else {
        field->Type(shifted ? Upper(key) : key);
        if (shifted) {
            shifted = false;
            Relabel();
        }
    }
}

void JYOnScreenKeyboard::Relabel() {
    for (const auto& [key, object] : keys) {
        if (!object) continue;
        auto* label = object->GetComponentInChildren<engine::Text>(true);
        if (!label) continue;
        if (key == "{shift}") {
            label->text = shifted ? "SHIFT" : "shift";
        } else if (key == "{space}") {
            label->text = "space";
        } else if (key == "{bksp}") {
            label->text = "DEL";
        } else if (key == "{done}") {
            label->text = "OK";
        } else {
            label->text = shifted ? Upper(key) : key;
        }
    }
}

}  // namespace Tarkel::Jobyard::UI
