#include "game/excavator/controls_help.h"

#include "engine/core/component_registry.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "game/excavator/controls.h"
#include "game/excavator/joystick_axis_labels.h"
#include "game/localization/shown_text.h"
#include "game/shell/dev_mode.h"

namespace game {

GB_REGISTER_COMPONENT(ControlsHelp);

namespace {

std::string Line(const std::string& keys, const std::string& motion) {
    return motion.empty() ? std::string() : keys + "   " + motion + "\n";
}

}  // namespace

std::string ControlsHelp::KeyboardLines(int controls, int controlsSaeIso) {
    const AxisRoles roles = AxisRolesFor(controls, controlsSaeIso);
    return std::string(ShownText("KEYBOARD")) + "\n" + Line("T / G", roles.leftY) + Line("F / H", roles.leftX) +
           Line("\u2191 / \u2193", roles.rightY) + Line("\u2190 / \u2192", roles.rightX) + ShownText("Esc   pause") +
           "\n" + ShownText("F1   this help");
}

std::string ControlsHelp::GamepadLines(int controls, int controlsSaeIso) {
    const AxisRoles roles = AxisRolesFor(controls, controlsSaeIso);
    return std::string(ShownText("GAMEPAD")) + "\n" + Line("Left stick \u2195", roles.leftY) +
           Line("Left stick \u2194", roles.leftX) + Line("Right stick \u2195", roles.rightY) +
           Line("Right stick \u2194", roles.rightX) + ShownText("Start   pause");
}

void ControlsHelp::Start() {
    if (engine::SceneObject* shown = panel.Get()) shown->SetActive(false);
}

bool ControlsHelp::IsShown() const {
    const engine::SceneObject* shown = panel.Get();
    return shown && shown->activeSelf();
}

void ControlsHelp::Toggle() {
    engine::SceneObject* shown = panel.Get();
    if (!shown) return;
    if (!shown->activeSelf()) {
        const int controls = engine::PlayerPrefs::GetInt(std::string(ControlsKey), 0);
        const int saeIso = engine::PlayerPrefs::GetInt(std::string(ControlsSAEISOKey), 0);
        if (engine::Text* text = keyboardText.Get()) text->text = KeyboardLines(controls, saeIso);
        if (engine::Text* text = gamepadText.Get()) text->text = GamepadLines(controls, saeIso);
    }
    shown->SetActive(!shown->activeSelf());
}

void ControlsHelp::Update() {
    if (!DevMode::enabled && engine::Input::GetKeyDown(engine::KeyCode::F1)) Toggle();
}

}  // namespace game
