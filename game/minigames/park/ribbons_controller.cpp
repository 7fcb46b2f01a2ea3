/*
 * Cuts a ribbon once, at the first touch of a machine part.
 */
#include "game/minigames/park/ribbons_controller.h"

#include "engine/core/component_registry.h"
#include "engine/physics/box_collider.h"
#include "game/hazards/hazard_hit.h"

namespace game {

GB_REGISTER_COMPONENT(RibbonsController);

void RibbonsController::OnTriggerEnter(engine::Collider& other) {
    if (cut || !other.CompareTag(hazard::PlayerTag)) return;
    // The flag alone already stops a second cut, even where no box collider is found to switch
    // off.
    cut = true;
    hazard::Trigger(animator.Get(), "Cut");
    if (engine::BoxCollider* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace game
