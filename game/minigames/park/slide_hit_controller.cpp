#include "game/minigames/park/slide_hit_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/hazards/hazard_hit.h"
#include "game/minigames/park/slide_animator_controller.h"
#include "game/scoring/score_manager.h"

namespace game {

GB_REGISTER_COMPONENT(SlideHitController);

void SlideHitController::Start() {
    if (!slideAnimatorController)
        slideAnimatorController = sceneObject().GetComponentInParent<SlideAnimatorController>();
}

void SlideHitController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(hazard::PlayerTag)) return;
    // The machine's parts (bucket, stick, boom) come in together as one knock: the first part
    // in is the hit, the others are the same blow.
    if (partsInside++ > 0) return;
    hazard::PlaySound("Damage Metal");
    if (SlideAnimatorController* slide = slideAnimatorController.Get()) slide->Hit(currentSlide);
    if (engine::ParticleSystem* effect = damage.Get()) effect->Play();
    ScoreManager::CountDamage(1.0f, true, &sceneObject());
}

void SlideHitController::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(hazard::PlayerTag) || partsInside <= 0) return;
    // The slide takes its next look once the machine is clear of it, so the parts still inside
    // do not knock the new look at once.
    if (--partsInside > 0) return;
    if (SlideAnimatorController* slide = slideAnimatorController.Get()) slide->Exit(currentSlide);
}

}  // namespace game
