#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/objectives/game_objective_task.h"

namespace game {

// The objective of one target bucket for rocks: complete once targetRocks have landed in it.
class BucketRockStatusChecker : public engine::Component {
    GB_COMPONENT(BucketRockStatusChecker, engine::Component)
public:
    engine::Handle<GameObjectiveTask> task;
    std::string bucketID;
    int targetRocks = 0;
    GB_FIELDS(bucketID, targetRocks)

    int RocksInBucket() const { return rocksInBucket; }
    void SetRocksInBucket(int value);
    // A rock landed in this bucket.
    void AddRocksInBucket() { SetRocksInBucket(rocksInBucket + 1); }

    void Awake() override;

private:
    int rocksInBucket = 0;
};

}  // namespace game
