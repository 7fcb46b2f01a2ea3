/*
 * Names the motion of each joystick axis under the stored control scheme and writes the names to
 * two labels. Update reads both preferences every frame but rebuilds the texts only when one has
 * changed.
 */
#include "game/excavator/joystick_axis_labels.h"

#include "engine/core/component_registry.h"
#include "engine/io/player_prefs.h"
#include "game/excavator/controls.h"

namespace game {

GB_REGISTER_COMPONENT(JoystickAxisLabels);

AxisRoles AxisRolesFor(int controls, int controlsSaeIso) {
    // Any non-zero choice counts as Realistic. For (0, 0) the left stick gets SWING and STICK +
    // BUCKET, the right one only BOOM on its vertical axis.
    const bool realistic = controls != 0;
    const std::string stick = realistic ? "STICK" : "STICK + BUCKET";
    const bool sae = controlsSaeIso == 0;
    return {.leftX = "SWING",
            .leftY = sae ? stick : "BOOM",
            .rightX = realistic ? "BUCKET" : "",
            .rightY = sae ? "BOOM" : stick};
}

std::string JoystickAxisLabels::Describe(const std::string& vertical, const std::string& horizontal) {
    std::string text;
    if (!vertical.empty()) text = "\u2195 " + vertical;
    // The gap is added only after a vertical part, so a lone horizontal axis starts without
    // spaces.
    if (!horizontal.empty()) text += (text.empty() ? "" : "   ") + std::string("\u2194 ") + horizontal;
    return text;
}

void JoystickAxisLabels::Update() {
    const int controls = engine::PlayerPrefs::GetInt(std::string(ControlsKey), 0);
    const int saeIso = engine::PlayerPrefs::GetInt(std::string(ControlsSAEISOKey), 0);
    // The shown values start at -1, so stored choices of 0 or above fill the labels on the first
    // Update.
    if (controls == shownControls && saeIso == shownSaeIso) return;
    shownControls = controls;
    shownSaeIso = saeIso;
    const AxisRoles roles = AxisRolesFor(controls, saeIso);
    if (engine::Text* left = leftLabel.Get()) left->text = Describe(roles.leftY, roles.leftX);
    if (engine::Text* right = rightLabel.Get()) right->text = Describe(roles.rightY, roles.rightX);
}

}  // namespace game
