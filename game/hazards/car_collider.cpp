/*
 * Runs the crash sequence when a collider with the player tag enters: traffic, rig, sound, then
 * the failure manager. The manager's failed state is what keeps the sequence from repeating.
 */
#include "game/hazards/car_collider.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/hazards/cars_controller.h"
#include "game/hazards/fail_manager.h"
#include "game/hazards/hazard_hit.h"

namespace game {

GB_REGISTER_COMPONENT(CarCollider);

void CarCollider::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(hazard::PlayerTag)) return;
    FailManager* fail = FailManager::instance();
    // The level ends once; a second crash during the failure banner changes nothing.
    if (fail && fail->HasFailed()) return;
    // Pausing disables the animators, which also makes IsCarReadyToDrive false, so departures
    // still scheduled cannot restart these cars.
    for (CarsController* traffic : engine::FindObjectsOfType<CarsController>()) traffic->StopAllCars();
    hazard::FreezeRig();
    hazard::PlaySound("VehicleCrash");
    if (fail)
        fail->DoFailActions("");
    else
        engine::Log::Warning("CarCollider: the level has no FailManager; the crash ends nothing");
}

}  // namespace game
