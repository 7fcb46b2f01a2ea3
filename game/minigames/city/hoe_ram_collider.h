#pragma once
#include "game/excavator/bounds_collider.h"

namespace game {

// The hoe ram's bounds volume: a bounds volume that trees and grabbable rocks ("Tree",
// "RockGrab") pass through without blocking the arm or counting a hit.
class HoeRamCollider : public BoundsCollider {
    GB_COMPONENT(HoeRamCollider, BoundsCollider)
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static bool Ignores(const engine::Collider& other);
};

}  // namespace game
