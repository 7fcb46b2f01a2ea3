/*
 * Filters contacts before they reach BoundsCollider. Enter and exit use the same test, so the base
 * class never gets an exit for an object whose enter was held back by its tag.
 */
#include "game/minigames/city/hoe_ram_collider.h"

#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"

namespace game {

GB_REGISTER_COMPONENT(HoeRamCollider);

bool HoeRamCollider::Ignores(const engine::Collider& other) {
    return other.CompareTag("Tree") || other.CompareTag("RockGrab");
}

void HoeRamCollider::OnTriggerEnter(engine::Collider& other) {
    if (!Ignores(other)) BoundsCollider::OnTriggerEnter(other);
}

void HoeRamCollider::OnTriggerExit(engine::Collider& other) {
    if (!Ignores(other)) BoundsCollider::OnTriggerExit(other);
}

}  // namespace game
