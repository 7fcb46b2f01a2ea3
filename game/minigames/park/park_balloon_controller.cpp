/*
 * Lets a balloon float away once, at the first touch of a machine part.
 */
#include "game/minigames/park/park_balloon_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/hazards/hazard_hit.h"

namespace game {

GB_REGISTER_COMPONENT(ParkBalloonController);

void ParkBalloonController::Awake() {
    // An animator set beforehand is kept; only an empty handle starts the search.
    if (!animator) animator = sceneObject().GetComponentInParent<engine::Animator>();
}

void ParkBalloonController::OnTriggerEnter(engine::Collider& other) {
    if (floated || !other.CompareTag(hazard::PlayerTag)) return;
    // Latched before the trigger fires, so further machine parts touching the balloon do not start
    // it again.
    floated = true;
    hazard::Trigger(animator.Get(), "Float");
    if (engine::Collider* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
}

}  // namespace game
