#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"
#include "game/excavator/prototype/big_excavator.h"

namespace game {

// The prototype's terrain: two layers of plain cubes, 30 / resolution metres a side, and drops
// of dirt stacked as new cubes on whatever the bucket's downward cast hits (Space or Drop).
class SimpleVoxelFarm : public engine::Component {
    GB_COMPONENT(SimpleVoxelFarm, engine::Component)
public:
    engine::Handle<engine::SceneObject> currentBlockType;
    engine::Handle<engine::SceneObject> level1Template;
    engine::Handle<engine::SceneObject> level2Template;
    // Cubes per metre.
    float resolution = 1.0f;
    bool isDrop = false;
    engine::Handle<BucketCollider> bucket;
    engine::Handle<BigExcavator> excavator;
    engine::Handle<engine::Transform> boneBucket;
    engine::Handle<engine::ParticleSystem> dirtParticles;
    int numberOfCubes = 0;
    int dropped = 0;
    GB_FIELDS(currentBlockType, level1Template, level2Template, resolution, bucket, excavator, boneBucket,
              dirtParticles)
    GB_METHODS(Drop)

    void Start() override;
    void Update() override;
    void Drop();
    bool IsDrop() const { return isDrop; }

private:
    engine::Routine DropRoutine();
    engine::SceneObject* Place(const engine::SceneObject& cubeTemplate, engine::Vector3 position);
};

}  // namespace game
