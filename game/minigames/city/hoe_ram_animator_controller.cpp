/*
 * Polls the two buttons every frame and passes their combined state to the animator's bool, which
 * IsOn reads back for HoeRamBreakController.
 */
#include "game/minigames/city/hoe_ram_animator_controller.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(HoeRamAnimatorController);

namespace {
constexpr const char* IsOnParameter = "isOn";

bool Pressed(const engine::Handle<HoeRamButtonController>& button) {
    const HoeRamButtonController* b = button.Get();
    return b && b->buttonPressed;
}
}  // namespace

void HoeRamAnimatorController::Awake() { anim = GetComponent<engine::Animator>(); }

bool HoeRamAnimatorController::IsOn() const {
    const engine::Animator* a = anim.Get();
    return a ? a->GetBool(IsOnParameter) : on;
}

void HoeRamAnimatorController::SwitchOnHoeRam(bool isOn) {
    on = isOn;
    // The bool is written only when it changes.
    if (engine::Animator* a = anim.Get(); a && a->GetBool(IsOnParameter) != isOn) a->SetBool(IsOnParameter, isOn);
}

// Either button is enough. This runs every frame, so a state set through SwitchOnHoeRam from
// elsewhere lasts only until the next Update.
void HoeRamAnimatorController::Update() { SwitchOnHoeRam(Pressed(leftButton) || Pressed(rightButton)); }

}  // namespace game
