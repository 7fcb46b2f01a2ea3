#pragma once
#include "game/excavator/bounds_collider.h"

namespace game {

// A bounds volume on a site foundation: stakes, drop colliders, balloons, slides and swings
// pass through it unnoticed, on enter and on exit.
class FoundationBoundsCollider : public BoundsCollider {
    GB_COMPONENT(FoundationBoundsCollider, BoundsCollider)
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The tags a foundation ignores.
    static bool IsIgnored(const engine::Collider& other);
};

}  // namespace game
