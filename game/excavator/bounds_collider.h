#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace engine {
class Collider;
}

namespace game {

// A trigger volume on the machine or on a site foundation. While any collider (stakes aside)
// is inside, the motion it guards may not go on (CanMove is false); an object with one of the
// damageable tags entering it is a metal hit: sparks, "Damage Metal", a shake of the rig and a
// damage point for the level.
class BoundsCollider : public engine::Component {
    GB_COMPONENT(BoundsCollider, engine::Component)
public:
    // Colliders inside, one entry per enter (duplicates allowed), stakes excluded.
    std::vector<engine::Handle<engine::Collider>> currentHits;
    // Tags whose entry counts as a damaging hit.
    std::vector<std::string> damageableTags;
    // Played on a damaging hit.
    engine::Handle<engine::ParticleSystem> damage;
    GB_FIELDS(damageableTags, damage)

    // Drops destroyed colliders from the list (last to first), then true when it is empty.
    bool CanMove();
    // Removes one occurrence of other, if the list holds it (an object inside that stops
    // counting without leaving).
    void RemoveColliderFromList(engine::Collider& other);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Whether tag is among damageableTags.
    bool IsDamageable(const std::string& tag) const;
};

}  // namespace game
