#pragma once
#include "engine/core/service_slot.h"

namespace engine {
class SceneObject;
}

namespace game {

// Hears every damaging hit the score manager counts (the attempt recorder). The observer binds
// itself through engine::ServiceSlot<DamageObserver>.
class DamageObserver {
public:
    virtual ~DamageObserver() = default;
    // points were added; hit is the object the machine ran into, or nullptr when the hit has
    // none. Valid only during the call.
    virtual void OnDamage(float points, const engine::SceneObject* hit) = 0;

    static DamageObserver* Current() { return engine::ServiceSlot<DamageObserver>::Get(); }
};

}  // namespace game
