/*
 * Builds the help text from the control scheme and the player's bindings, and shows or hides the
 * panel that holds it. Toggle reads the stored scheme as the panel opens and passes it to
 * KeyboardLines and GamepadLines, which join the motion of each joystick axis to the pair of
 * inputs that drives it. The text is built at opening, so a binding changed while the panel is up
 * appears the next time it opens.
 */
#include "game/excavator/controls_help.h"

#include "engine/core/component_registry.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "game/excavator/controls.h"
#include "game/excavator/joystick_axis_labels.h"
#include "game/localization/game_texts.h"
#include "game/localization/shown_text.h"
#include "game/shell/control_bindings.h"
#include "game/shell/dev_mode.h"

namespace game {

GB_REGISTER_COMPONENT(ControlsHelp);

namespace {

// One line of the help. With the default inputs the line is one entry of the language table
// ("T / G   BOOM"); inputs the player bound are named as bound, with the motion in the
// player's language (the table has no entry for every key a player may pick).
std::string Line(const std::string& inputs, const std::string& motion, bool asDefault) {
    // An axis without a motion gives an empty string with no line break, so it leaves no gap in
    // the list.
    if (motion.empty()) return {};
    return inputs + "   " + (asDefault ? motion : GameTexts::Tr(motion)) + "\n";
}

using Direction = engine::StickBinding::Direction;

// The bindings the joystick of a side reads (the other side's when the sticks are swapped).
engine::StickBinding StickOf(bool rightJoystick) {
    // The inequality flips the side only when the sticks are swapped: for the right joystick, true
    // != false asks for the right binding, and true != true for the left one.
    return ControlBindings::StickFor(rightJoystick != ControlBindings::Swapped());
}

// One changed key, or swapped sticks, is enough to put all four motion lines into the bound form.
// The cast relies on MotionDirection counting up from 0.
bool DefaultKeys() {
    for (int i = 0; i < ControlBindings::kDirections; ++i) {
        const auto d = static_cast<MotionDirection>(i);
        if (ControlBindings::Key(d) != ControlBindings::DefaultKey(d)) return false;
    }
    return !ControlBindings::Swapped();
}

// Judged apart from the keys, so a rebound key alone leaves the gamepad lines in their default
// form. Swapped sticks change both.
bool DefaultPads() {
    for (int i = 0; i < ControlBindings::kDirections; ++i) {
        const auto d = static_cast<MotionDirection>(i);
        if (!(ControlBindings::Pad(d) == ControlBindings::DefaultPad(d))) return false;
    }
    return !ControlBindings::Swapped();
}

std::string KeyPair(bool rightJoystick, Direction a, Direction b) {
    const engine::StickBinding stick = StickOf(rightJoystick);
    return ControlBindings::KeyLabel(stick.keys[a]) + " / " + ControlBindings::KeyLabel(stick.keys[b]);
}

// Pad labels go through the language table, unlike the key labels in KeyPair.
std::string PadPair(bool rightJoystick, Direction a, Direction b) {
    const engine::StickBinding stick = StickOf(rightJoystick);
    return GameTexts::Tr(ControlBindings::PadLabel(stick.pads[a])) + " / " +
           GameTexts::Tr(ControlBindings::PadLabel(stick.pads[b]));
}

}  // namespace

std::string ControlsHelp::KeyboardLines(int controls, int controlsSaeIso) {
    const AxisRoles roles = AxisRolesFor(controls, controlsSaeIso);
    const bool d = DefaultKeys();
    using engine::StickBinding;
    // Line ends each motion with its own line break, so only the title and the fixed lines add
    // theirs here. The last line has none.
    return std::string(ShownText("KEYBOARD")) + "\n" +
           Line(KeyPair(false, StickBinding::Up, StickBinding::Down), roles.leftY, d) +
           Line(KeyPair(false, StickBinding::Left, StickBinding::Right), roles.leftX, d) +
           Line(KeyPair(true, StickBinding::Up, StickBinding::Down), roles.rightY, d) +
           Line(KeyPair(true, StickBinding::Left, StickBinding::Right), roles.rightX, d) + ShownText("Esc   pause") +
           "\n" + ShownText("F1   this help");
}

std::string ControlsHelp::GamepadLines(int controls, int controlsSaeIso) {
    const AxisRoles roles = AxisRolesFor(controls, controlsSaeIso);
    const bool d = DefaultPads();
    using engine::StickBinding;
    // With the defaults a line names the whole stick and its axis; otherwise it names the two
    // bound inputs. Line gets the same d, so a default name is always paired with the untranslated
    // motion.
    auto pair = [d](bool right, Direction a, Direction b, const char* asDefault) {
        return d ? std::string(asDefault) : PadPair(right, a, b);
    };
    return std::string(ShownText("GAMEPAD")) + "\n" +
           Line(pair(false, StickBinding::Up, StickBinding::Down, "Left stick \u2195"), roles.leftY, d) +
           Line(pair(false, StickBinding::Left, StickBinding::Right, "Left stick \u2194"), roles.leftX, d) +
           Line(pair(true, StickBinding::Up, StickBinding::Down, "Right stick \u2195"), roles.rightY, d) +
           Line(pair(true, StickBinding::Left, StickBinding::Right, "Right stick \u2194"), roles.rightX, d) +
           ShownText("Start   pause");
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
    // The texts are filled before the panel is shown, so it does not open with the lines of an
    // earlier scheme. Missing settings read as 0, which is Simple and SAE.
    if (!shown->activeSelf()) {
        const int controls = engine::PlayerPrefs::GetInt(std::string(ControlsKey), 0);
        const int saeIso = engine::PlayerPrefs::GetInt(std::string(ControlsSAEISOKey), 0);
        if (engine::Text* text = keyboardText.Get()) text->text = KeyboardLines(controls, saeIso);
        if (engine::Text* text = gamepadText.Get()) text->text = GamepadLines(controls, saeIso);
    }
    shown->SetActive(!shown->activeSelf());
}

void ControlsHelp::Update() {
    // GetKeyDown reports the press and not the holding, so holding F1 does not make the panel
    // flicker.
    if (!DevMode::enabled && engine::Input::GetKeyDown(engine::KeyCode::F1)) Toggle();
}

}  // namespace game
