/*
 * Filters what reaches a bounds volume: both trigger handlers drop colliders with an ignored tag
 * and pass the others to BoundsCollider.
 */
#include "game/excavator/foundation_bounds_collider.h"

#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"

namespace game {

GB_REGISTER_COMPONENT(FoundationBoundsCollider);

bool FoundationBoundsCollider::IsIgnored(const engine::Collider& other) {
    for (const char* tag : {"Stake", "DropCollider", "Balloon", "Slide", "Swing"})
        if (other.CompareTag(tag)) return true;
    return false;
}

void FoundationBoundsCollider::OnTriggerEnter(engine::Collider& other) {
    // Enter and exit must use the same test, or the base class would see one without the other.
    if (IsIgnored(other)) return;
    BoundsCollider::OnTriggerEnter(other);
}

void FoundationBoundsCollider::OnTriggerExit(engine::Collider& other) {
    if (IsIgnored(other)) return;
    BoundsCollider::OnTriggerExit(other);
}

}  // namespace game
