/*
 * Lays two cube layers in Start and later adds single cubes through a routine. Space or Drop
 * starts the routine, which plays the dust, waits out its duration and then stacks a cube on the
 * bucket's hit. Ground and drops both go through Place, which parents each cube to this object and
 * sizes it by resolution.
 */
#include "game/excavator/prototype/simple_voxel_farm.h"

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/input/input.h"
#include "game/excavator/prototype/bucket_collider.h"

namespace game {

GB_REGISTER_COMPONENT(SimpleVoxelFarm);

engine::SceneObject* SimpleVoxelFarm::Place(const engine::SceneObject& cubeTemplate, engine::Vector3 position) {
    engine::SceneObject* cube = engine::Instantiate(cubeTemplate, &transform());
    cube->transform().SetPosition(position);
    const engine::Vector3 s = cubeTemplate.transform().localScale();
    // At resolution 2 a cube of scale 1 shrinks to 0.5, matching the 0.5 spacing Start uses, so
    // neighbours meet without gaps.
    cube->transform().SetLocalScale({s.x / resolution, s.y / resolution, s.z / resolution});
    return cube;
}

void SimpleVoxelFarm::Start() {
    // Resolution is a divisor here and in Place, so zero must be gone before the first cube.
    if (resolution <= 0.0f) {
        engine::Log::Warning("SimpleVoxelFarm: resolution must be above 0; using 1");
        resolution = 1.0f;
    }
    const int r = static_cast<int>(resolution);
    const engine::SceneObject* top = level1Template.Get();
    const engine::SceneObject* below = level2Template.Get();
    // At resolution 2, x runs from -30 to 29, which is -15 to 14.5 in the world: 60 by 60 cubes a
    // layer.
    for (int x = -15 * r; x < 15 * r; ++x)
        for (int z = -15 * r; z < 15 * r; ++z) {
            const float wx = x / resolution, wz = z / resolution;
            if (top) Place(*top, {wx, -0.5f, wz}), ++numberOfCubes;
            if (below) Place(*below, {wx, -0.5f - 1.0f / resolution, wz}), ++numberOfCubes;
        }
    engine::Log::Info("Number of Cubes: " + std::to_string(numberOfCubes));
    isDrop = true;
}

void SimpleVoxelFarm::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) Drop();
}

void SimpleVoxelFarm::Drop() {
    engine::Log::Info("DROPPING!");
    StartRoutine(DropRoutine());
}

engine::Routine SimpleVoxelFarm::DropRoutine() {
    float wait = 0.0f;
    if (engine::ParticleSystem* dust = dirtParticles.Get()) {
        dust->Play();
        wait = dust->main.duration;
    }
    // The hit is read after this wait, so the cube lands on what the bucket hits once the dust has
    // played, not at the key press.
    co_await engine::Seconds(wait);
    if (!isDrop) co_return;
    const BucketCollider* b = bucket.Get();
    if (!b || !b->hasHit || !b->hit.transform) co_return;
    const engine::Transform* hitObject = b->hit.transform.Get();
    const std::string& name = hitObject->sceneObject().name;
    engine::Log::Info(name);
    // The digit may stand anywhere in the name of the object hit. A name holding both 1 and 3
    // rises by 0.5, because 1 is tested first.
    const bool one = name.find('1') != std::string::npos;
    const bool three = name.find('3') != std::string::npos;
    const engine::SceneObject* cubeTemplate = (one || three) ? currentBlockType.Get() : level1Template.Get();
    // An unset current block falls back to the level 1 template.
    if (!cubeTemplate) cubeTemplate = level1Template.Get();
    if (!cubeTemplate) co_return;
    const float rise = one ? 0.5f : three ? 0.166f : 1.0f;
    Place(*cubeTemplate, hitObject->position() + engine::Vector3{0, rise, 0});
    ++dropped;
}

}  // namespace game
