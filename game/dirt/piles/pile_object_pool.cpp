#include "game/dirt/piles/pile_object_pool.h"

#include "engine/core/runtime.h"

namespace game {
namespace {
// Copies are root objects, so the world position a cube is given reads back exactly (the grid
// finds a scooped cube's entry in its pile list by equality).
engine::SceneObject* MakeInactiveCopy(const engine::SceneObject& original) {
    engine::SceneObject* copy = engine::Instantiate(original);
    if (copy) copy->SetActive(false);
    return copy;
}
}  // namespace

void PileObjectPool::MakeCopies() {
    const engine::SceneObject* original = pooledObject.Get();
    if (!original) return;
    // Copies made inactive inside one batch are never created, so nothing of them runs.
    engine::Runtime::BeginCreationBatch();
    pooledObjects.reserve(static_cast<size_t>(pooledAmount > 0 ? pooledAmount : 0));
    for (int n = 0; n < pooledAmount; ++n) {
        engine::SceneObject* copy = MakeInactiveCopy(*original);
        if (!copy) break;
        pooledObjects.push_back(copy);
    }
    engine::Runtime::EndCreationBatch();
}

engine::SceneObject* PileObjectPool::GetPooledObject() {
    for (auto& handle : pooledObjects)
        if (engine::SceneObject* copy = handle.Get(); copy && !copy->activeInHierarchy()) return copy;
    if (!willGrow) return nullptr;
    const engine::SceneObject* original = pooledObject.Get();
    if (!original) return nullptr;
    engine::Runtime::BeginCreationBatch();
    engine::SceneObject* copy = MakeInactiveCopy(*original);
    engine::Runtime::EndCreationBatch();
    if (copy) pooledObjects.push_back(copy);
    return copy;
}

}  // namespace game
