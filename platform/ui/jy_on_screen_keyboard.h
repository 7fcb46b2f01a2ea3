#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace Tarkel::Jobyard::UI {

// Keys to tap for a device without a keyboard: each key types into the focused input field.
// The keys are clones of keyTemplate (a button with a text label child), laid out row by row
// from the top-left corner of the keyboard's rectangle. A row is a list of keys: one character
// each, or a named key in braces: {shift}, {space}, {bksp}, {done}.
class JYOnScreenKeyboard : public engine::Component {
    GB_COMPONENT(JYOnScreenKeyboard, engine::Component)
public:
    engine::Handle<engine::SceneObject> keyTemplate;
    std::vector<std::string> rows = {"1234567890", "qwertyuiop", "asdfghjkl@", "{shift}zxcvbnm.-_",
                                     "{space}{bksp}{done}"};
    engine::Vector2 keySize{64, 56};  // canvas units
    float spacing = 6;
    GB_FIELDS(keyTemplate, rows, keySize, spacing)
    GB_METHODS(Show, Hide)

    void Awake() override;
    void Show();
    void Hide();
    // What a tap on that key does: types it, or works the named key.
    void Press(const std::string& key);
    bool Shifted() const { return shifted; }

private:
    void Relabel();
    std::vector<std::pair<std::string, engine::Handle<engine::SceneObject>>> keys;
    bool shifted = false;
};

}  // namespace Tarkel::Jobyard::UI
