#include "game/dirt/piles/dirt_cubes_object_pool.h"

#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/single_instance.h"

namespace game {

GB_REGISTER_COMPONENT(DirtCubesObjectPool);

DirtCubesObjectPool* DirtCubesObjectPool::instance() { return engine::SingleInstance<DirtCubesObjectPool>::Get(); }

namespace {
// An inactive copy, built inside a creation batch so that a copy made inactive is never created
// (no collider enters the physics world only to leave it again). Copies are root objects, so the
// world positions the grid gives them read back exactly.
engine::SceneObject* MakeInactiveCopy(const engine::SceneObject& original) {
    engine::Runtime::BeginCreationBatch();
    engine::SceneObject* copy = engine::Instantiate(original);
    if (copy) copy->SetActive(false);
    engine::Runtime::EndCreationBatch();
    return copy;
}
}  // namespace

void DirtCubesObjectPool::Awake() {
    if (!engine::SingleInstance<DirtCubesObjectPool>::Claim(this)) return;
    cubes.assign(dirtTemplates.size(), {});
    engine::Runtime::BeginCreationBatch();
    for (size_t i = 0; i < dirtTemplates.size(); ++i) {
        const engine::SceneObject* original = dirtTemplates[i].Get();
        if (!original) continue;
        cubes[i].reserve(static_cast<size_t>(pooledAmount > 0 ? pooledAmount : 0));
        for (int n = 0; n < pooledAmount; ++n) {
            engine::SceneObject* copy = engine::Instantiate(*original);
            if (!copy) break;
            copy->SetActive(false);
            cubes[i].push_back(copy);
        }
    }
    engine::Runtime::EndCreationBatch();
}

engine::SceneObject* DirtCubesObjectPool::GetPooledObject(int cubeNumber) {
    if (cubeNumber < 0 || cubeNumber >= static_cast<int>(cubes.size())) return nullptr;
    auto& list = cubes[static_cast<size_t>(cubeNumber)];
    for (auto& handle : list)
        if (engine::SceneObject* copy = handle.Get(); copy && !copy->activeInHierarchy()) return copy;
    if (!willGrow) return nullptr;
    const engine::SceneObject* original = dirtTemplates[static_cast<size_t>(cubeNumber)].Get();
    if (!original) return nullptr;
    engine::SceneObject* copy = MakeInactiveCopy(*original);
    if (copy) list.push_back(copy);
    return copy;
}

}  // namespace game
