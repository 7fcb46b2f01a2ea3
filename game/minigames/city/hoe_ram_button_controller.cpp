/*
 * Turns pointer presses into the buttonPressed flag that HoeRamAnimatorController polls, with a
 * sound and a smaller graphic to match. Pointer up and disabling both end in Release, so the flag
 * does not stay set on a button that was disabled while held.
 */
#include "game/minigames/city/hoe_ram_button_controller.h"

#include "engine/core/component_registry.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(HoeRamButtonController);

void HoeRamButtonController::OnPointerDown(engine::PointerEventData&) {
    buttonPressed = true;
    if (engine::Transform* graphic = childButton.Get())
        graphic->SetLocalScale({PressedScale, PressedScale, PressedScale});
    if (AudioManager* audio = AudioManager::instance()) audio->Play("HoeRam");
}

void HoeRamButtonController::OnPointerUp(engine::PointerEventData&) { Release(); }

void HoeRamButtonController::OnDisable() {
    if (buttonPressed) Release();
}

void HoeRamButtonController::Release() {
    if (AudioManager* audio = AudioManager::instance()) audio->Stop("HoeRam");
    buttonPressed = false;
    // The graphic returns to scale 1, whatever scale it had before the press.
    if (engine::Transform* graphic = childButton.Get()) graphic->SetLocalScale({1, 1, 1});
}

}  // namespace game
