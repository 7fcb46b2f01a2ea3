#include "game/hazards/hazard_hit.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/shell/audio_manager.h"
#include "game/shell/guide.h"

namespace game::hazard {
void ExclaimIfGuideIdle() {
    if (Guide* guide = Guide::Current(); guide && !guide->IsRunning()) guide->ShowExclamation();
}

engine::Animator* ParentAnimator(const engine::Component& hazard) {
    engine::Transform* parent = hazard.transform().parent();
    return parent ? parent->sceneObject().GetComponentInParent<engine::Animator>() : nullptr;
}

void Trigger(engine::Animator* animator, std::string_view trigger) {
    if (animator) animator->SetTrigger(trigger);
}

void PlaySound(std::string_view name) {
    if (AudioManager* audio = AudioManager::instance()) audio->Play(std::string(name));
}

void FreezeRig() {
    if (ExcavatorAnimatorController* rig = ExcavatorAnimatorController::instance()) rig->PauseAnimator();
}

}  // namespace game::hazard
