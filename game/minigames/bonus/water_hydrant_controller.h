#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"

namespace game {

// A water hydrant spraying at a steady rhythm: SprayOn seconds of jet, SprayOff seconds dry,
// for ever. The jet's volume (its own scene object) is there only while it sprays.
class WaterHydrantController : public engine::Component {
    GB_COMPONENT(WaterHydrantController, engine::Component)
public:
    engine::Handle<engine::ParticleSystem> water;
    engine::Handle<engine::SceneObject> waterCollider;
    GB_FIELDS(water, waterCollider)

    // Seconds of scaled game time.
    static constexpr float SprayOn = 4.0f;
    static constexpr float SprayOff = 4.25f;

    void Awake() override;
    void Start() override;

private:
    engine::Routine Spray();
};

}  // namespace game
