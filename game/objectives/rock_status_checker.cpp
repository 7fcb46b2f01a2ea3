#include "game/objectives/rock_status_checker.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/single_instance.h"
#include "game/objectives/load_carrier.h"

namespace game {

GB_REGISTER_COMPONENT(RockStatusChecker);

RockStatusChecker* RockStatusChecker::instance() { return engine::SingleInstance<RockStatusChecker>::Get(); }

void RockStatusChecker::Awake() {
    if (!engine::SingleInstance<RockStatusChecker>::Claim(this)) return;
    task = GetComponent<GameObjectiveTask>();
    if (!task) task = sceneObject().AddComponent<GameObjectiveTask>();
    isComplete = false;
}

bool RockStatusChecker::BucketsEmpty() {
    // The first active bucket of each kind, as the machine carries one of each.
    const LoadCarrier* dirtBucket = nullptr;
    const LoadCarrier* rockBucket = nullptr;
    for (const LoadCarrier* bucket : engine::FindObjectsOfType<LoadCarrier>()) {
        const LoadCarrier*& slot = bucket->CarriedKind() == LoadKind::Dirt ? dirtBucket : rockBucket;
        if (!slot) slot = bucket;
    }
    // A machine carries the bucket its job needs; only a scene with neither cannot tell.
    if (!dirtBucket && !rockBucket && !warnedMissingBucket) {
        engine::Log::Warning("RockStatusChecker: the scene has no bucket; the rocks count as delivered");
        warnedMissingBucket = true;
    }
    return (!dirtBucket || !dirtBucket->IsCarrying()) && (!rockBucket || !rockBucket->IsCarrying());
}

void RockStatusChecker::SetRocksMovedFromOriginalLocation(int value) {
    rocksMovedFromOriginalLocation = value;
    // A rock still in the bucket is not delivered, however many have landed.
    if (value < totalNumberOfRocks || !BucketsEmpty()) return;
    // Complete once: later landings change nothing.
    if (isComplete) return;
    isComplete = true;
    engine::Log::Info("Rocks Complete");
    if (GameObjectiveTask* t = task.Get()) t->SetIsComplete(true);
}

}  // namespace game
