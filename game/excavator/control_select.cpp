/*
 * Keeps two independent choices, Simple or Realistic and SAE or ISO, each with a pair of objects
 * and a stored setting. Start reads both settings and sends them through TurnOn, the same path a
 * click takes, so the picture and the stored value change together.
 */
#include "game/excavator/control_select.h"

#include <string>

#include "engine/core/component_registry.h"
#include "engine/io/player_prefs.h"
#include "game/excavator/controls.h"

namespace game {

GB_REGISTER_COMPONENT(ControlSelect);

namespace {
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void ControlSelect::Start() {
    const std::string controlsKey(ControlsKey);
    const std::string saeIsoKey(ControlsSAEISOKey);
    // A missing key selects Simple. TurnOn writes the result back, so a stored 2 selects Realistic
    // and becomes 1.
    const bool realistic = engine::PlayerPrefs::HasKey(controlsKey) && engine::PlayerPrefs::GetInt(controlsKey, 0) != 0;
    TurnOn(static_cast<int>(realistic ? Controls::Realistic : Controls::Simple));
    const bool iso = engine::PlayerPrefs::HasKey(saeIsoKey) && engine::PlayerPrefs::GetInt(saeIsoKey, 0) != 0;
    TurnOn(static_cast<int>(iso ? Controls::ISO : Controls::SAE));
}

void ControlSelect::OnControlsClick(int controlType) {
    // ISO is the last Controls value, 3, so -1 and 4 both stop here.
    if (controlType < 0 || controlType > static_cast<int>(Controls::ISO)) return;
    TurnOn(controlType);
}

void ControlSelect::TurnOn(int controls) {
    switch (static_cast<Controls>(controls)) {
        case Controls::Simple:
            SetShown(simpleButton, true);
            SetShown(realButton, false);
            engine::PlayerPrefs::SetInt(std::string(ControlsKey), 0);
            break;
        case Controls::Realistic:
            SetShown(realButton, true);
            SetShown(simpleButton, false);
            engine::PlayerPrefs::SetInt(std::string(ControlsKey), 1);
            break;
        case Controls::SAE:
            SetShown(saeButton, true);
            SetShown(isoButton, false);
            engine::PlayerPrefs::SetInt(std::string(ControlsSAEISOKey), 0);
            break;
        case Controls::ISO:
            SetShown(isoButton, true);
            SetShown(saeButton, false);
            // What is stored is the place within the pair, not the enum value: ISO is 3 in
            // Controls but 1 here.
            engine::PlayerPrefs::SetInt(std::string(ControlsSAEISOKey), 1);
            break;
    }
}

}  // namespace game
