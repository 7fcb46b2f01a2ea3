/*
 * Keeps one bucket's rock count and completes the objective task on the same object when the count
 * reaches the target.
 */
#include "game/objectives/bucket_rock_status_checker.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace game {

GB_REGISTER_COMPONENT(BucketRockStatusChecker);

void BucketRockStatusChecker::Awake() {
    task = GetComponent<GameObjectiveTask>();
    if (!task) task = sceneObject().AddComponent<GameObjectiveTask>();
}

void BucketRockStatusChecker::SetRocksInBucket(int value) {
    rocksInBucket = value;
    // With a target of 3, counts of 1 and 2 stop here.
    if (value < targetRocks) return;
    if (GameObjectiveTask* t = task.Get()) t->SetIsComplete(true);
    engine::Log::Info("Bucket Rocks Complete: " + bucketID);
}

}  // namespace game
