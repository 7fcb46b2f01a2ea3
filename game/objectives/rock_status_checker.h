#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/objectives/game_objective_task.h"

namespace game {

// The rock objective of a job: rocks that landed away from where they lay, and how many of them
// reached each truck. The counts only grow. The task completes on a counted landing once enough
// rocks have moved and both buckets of the machine are empty. One per scene.
class RockStatusChecker : public engine::Component {
    GB_COMPONENT(RockStatusChecker, engine::Component)
public:
    static RockStatusChecker* instance();
    // The rock objective has been reached in this scene (the pachinko challenge reads it).
    static inline bool isComplete = false;

    engine::Handle<GameObjectiveTask> task;
    int totalNumberOfRocks = 0;
    int rocksInRockTruck = 0;
    int rocksInDirtTruck = 0;
    GB_FIELDS(totalNumberOfRocks)

    int RocksMovedFromOriginalLocation() const { return rocksMovedFromOriginalLocation; }
    void SetRocksMovedFromOriginalLocation(int value);

    // The counts a landed rock raises.
    void AddRocksMovedFromOriginalLocation() { SetRocksMovedFromOriginalLocation(rocksMovedFromOriginalLocation + 1); }
    void AddRocksInRockTruck() { ++rocksInRockTruck; }
    void AddRocksInDirtTruck() { ++rocksInDirtTruck; }

    void Awake() override;

private:
    // Both buckets empty; a bucket the scene lacks holds nothing (warned once when it has none).
    bool BucketsEmpty();

    int rocksMovedFromOriginalLocation = 0;
    bool warnedMissingBucket = false;
};

}  // namespace game
