#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets/text.h"

namespace game {

// The keyboard and gamepad help over a level: F1 (outside developer mode, where F1 opens the
// developer overlay) or the HUD's "?" button shows and hides it; the lines name the motions of
// the scheme in use and the keys and gamepad inputs the player has bound to them.
class ControlsHelp : public engine::Component {
    GB_COMPONENT(ControlsHelp, engine::Component)
public:
    engine::Handle<engine::SceneObject> panel;
    engine::Handle<engine::Text> keyboardText;
    engine::Handle<engine::Text> gamepadText;
    GB_FIELDS(panel, keyboardText, gamepadText)
    GB_METHODS(Toggle)

    void Start() override;
    void Update() override;
    // Shows the help if hidden (with the current scheme's lines), hides it if shown.
    void Toggle();
    bool IsShown() const;

    // The help's lines for a scheme (the stored "Controls" and "ControlsSAEISO").
    static std::string KeyboardLines(int controls, int controlsSaeIso);
    static std::string GamepadLines(int controls, int controlsSaeIso);
};

}  // namespace game
