/*
 * Lets a barrel fall once when a collider with the player tag enters. The volume's own disabled
 * state doubles as the record that it has already fallen, so no separate flag is kept.
 */
#include "game/hazards/barrel_hit_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/excavator/foundation_bounds_collider.h"
#include "game/hazards/hazard_hit.h"

namespace game {

GB_REGISTER_COMPONENT(BarrelHitController);

void BarrelHitController::Awake() {
    animator = hazard::ParentAnimator(*this);
    hitCollider = GetComponent<engine::Collider>();
}

void BarrelHitController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(hazard::PlayerTag)) return;
    engine::Collider* own = hitCollider.Get();
    // Several parts of the machine may enter in the same step; the barrel falls once.
    if (own && !own->enabled()) return;
    if (own) {
        // Taken out of the lists by hand, so they don't depend on disabling to raise an exit
        // event.
        for (FoundationBoundsCollider* foundation : engine::FindObjectsOfType<FoundationBoundsCollider>())
            foundation->RemoveColliderFromList(*own);
        own->SetEnabled(false);
    }
    hazard::Trigger(animator.Get(), "Fall");
}

}  // namespace game
