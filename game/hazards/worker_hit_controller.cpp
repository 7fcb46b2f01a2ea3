#include "game/hazards/worker_hit_controller.h"

#include "engine/core/component_registry.h"
#include "engine/physics/box_collider.h"
#include "game/hazards/hazard_hit.h"
#include "game/scoring/score_manager.h"

namespace game {

GB_REGISTER_COMPONENT(WorkerHitController);

void WorkerHitController::Awake() { hitCollider = GetComponent<engine::BoxCollider>(); }

void WorkerHitController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(hazard::PlayerTag)) return;
    engine::Collider* own = hitCollider.Get();
    // Parts of the machine entering in the same step knock the worker down once.
    if (own && !own->enabled()) return;
    if (own) own->SetEnabled(false);
    hazard::PlaySound("WorkerHit");
    hazard::Trigger(animator.Get(), "Hit");
    // A knocked-down worker alarms an idle guide even where nothing counts damage.
    if (ScoreManager::instance())
        hazard::CountDamageAt(*this, other, 1.0f, true);
    else
        hazard::ExclaimIfGuideIdle();
}

}  // namespace game
