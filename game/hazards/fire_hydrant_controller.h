#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace engine {
class Collider;
}

namespace game {

// A trigger volume around a fire hydrant: the machine knocking it starts its water jet.
class FireHydrantController : public engine::Component {
    GB_COMPONENT(FireHydrantController, engine::Component)
public:
    engine::Handle<engine::ParticleSystem> water;
    GB_FIELDS(water)

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
