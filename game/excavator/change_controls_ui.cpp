/*
 * Matches the right joystick's base sprite and decoration to the control scheme. Awake hides both
 * decorations, then Start passes the stored scheme to SetJoyStick, which shows one of them.
 */
#include "game/excavator/change_controls_ui.h"

#include "engine/core/component_registry.h"
#include "engine/io/player_prefs.h"
#include "game/excavator/controls.h"
#include "game/shell/large_touch_target.h"

namespace game {

GB_REGISTER_COMPONENT(ChangeControlsUI);

void ChangeControlsUI::Awake() {
    if (engine::SceneObject* o = rightCapsule.Get()) o->SetActive(false);
    if (engine::SceneObject* o = rightCircle.Get()) o->SetActive(false);
}

// Nothing stored counts as 0, the capsule; a stored value other than 0 is passed on as 1.
void ChangeControlsUI::Start() { SetJoyStick(engine::PlayerPrefs::GetInt(std::string(ControlsKey), 0) != 0 ? 1 : 0); }

void ChangeControlsUI::SetJoyStick(int controls) {
    const bool simple = controls == 0;
    if (engine::Image* base = rightJoyStickParent.Get()) {
        base->sprite = simple ? capsule : circle;
        // The size is taken from the sprite just set, so this follows the assignment.
        base->SetNativeSize();
        if (LargeTouchTarget* large = base->GetComponent<LargeTouchTarget>()) large->Apply();
    }
    // Only the decoration of the base on screen is shown.
    if (engine::SceneObject* o = rightCapsule.Get()) o->SetActive(simple);
    if (engine::SceneObject* o = rightCircle.Get()) o->SetActive(!simple);
}

}  // namespace game
