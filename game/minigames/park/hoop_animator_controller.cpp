/*
 * Celebrates each swish reported by the SwishChecker with animation, firework and sound. The
 * subscription follows the enabled state: made in Start, dropped in OnDisable and made again in
 * OnEnable.
 */
#include "game/minigames/park/hoop_animator_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(HoopAnimatorController);

void HoopAnimatorController::Awake() {
    if (!anim) anim = GetComponent<engine::Animator>();
}

void HoopAnimatorController::Start() {
    if (!swishChecker) swishChecker = engine::FindObjectOfType<SwishChecker>();
    started = true;
    Listen();
}

void HoopAnimatorController::OnEnable() {
    // An enable that comes before Start is passed over, as the checker is only looked up there.
    if (started) Listen();
}

void HoopAnimatorController::Listen() {
    SwishChecker* checker = swishChecker.Get();
    // Keeps to one subscription at a time, so one swish is celebrated once.
    if (!checker || token) return;
    token = checker->Subscribe([this] { PlayHoopAnimation(); });
}

void HoopAnimatorController::OnDisable() {
    if (SwishChecker* checker = swishChecker.Get(); checker && token) checker->Unsubscribe(token);
    // Cleared even if the checker is gone; a leftover id would make Listen refuse to subscribe
    // again.
    token = 0;
}

void HoopAnimatorController::PlayHoopAnimation() {
    if (engine::Animator* animator = anim.Get()) animator->SetTrigger("Swish");
    if (engine::ParticleSystem* effect = firework.Get()) effect->Play();
    if (AudioManager* audio = AudioManager::instance())
        audio->PlayRandomAudio({"Basketball Score", "Basketball Score 01", "Basketball Score 02"});
}

}  // namespace game
