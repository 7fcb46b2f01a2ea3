/*
 * Turns a collision with the cab into the level's crash failure, stopping truck and rig before the
 * failure manager takes over.
 */
#include "game/hazards/truck_fail_collider.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"
#include "game/hazards/fail_manager.h"
#include "game/hazards/hazard_hit.h"

namespace game {

GB_REGISTER_COMPONENT(TruckFailCollider);

void TruckFailCollider::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(hazard::PlayerTag)) return;
    FailManager* fail = FailManager::instance();
    // Once a failure has begun, from this crash or another hazard, further machine parts entering
    // must not replay the crash.
    if (fail && fail->HasFailed()) return;
    if (engine::Animator* truck = truckAnimator.Get()) truck->SetEnabled(false);
    hazard::FreezeRig();
    hazard::PlaySound("VehicleCrash");
    if (fail)
        fail->DoFailActions("");
    else
        engine::Log::Warning("TruckFailCollider: the level has no FailManager; the crash ends nothing");
}

}  // namespace game
