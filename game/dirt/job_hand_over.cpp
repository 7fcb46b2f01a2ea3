#include "game/dirt/job_hand_over.h"

#include <string_view>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

namespace game {
namespace {

engine::Component* FindLive(std::string_view typeName) {
    engine::Component* found = nullptr;
    engine::Runtime::ForEachObject([&](engine::SceneObject& object) {
        if (found || !object.IsAlive() || !object.activeInHierarchy()) return;
        engine::Component* c = object.GetComponentByTypeName(typeName);
        if (c && c->IsAlive() && c->enabled()) found = c;
    });
    return found;
}

}  // namespace

bool HasScoreManager() { return FindLive("ScoreManager") != nullptr; }

void CalculateScore(bool isCorrect) {
    if (engine::Component* manager = FindLive("ScoreManager")) manager->ReceiveMessage("CalculateScore", isCorrect);
}

void DoWaterFailActions() {
    if (engine::Component* manager = FindLive("FailManager")) manager->ReceiveMessage("DoWaterFailActions");
}

void CountRockMoved() {
    if (engine::Component* checker = FindLive("RockStatusChecker"))
        checker->ReceiveMessage("AddRocksMovedFromOriginalLocation");
}

void CountRockInTruck(bool rockTruck) {
    if (engine::Component* checker = FindLive("RockStatusChecker")) {
        checker->ReceiveMessage(rockTruck ? "AddRocksInRockTruck" : "AddRocksInDirtTruck");
        checker->ReceiveMessage("AddRocksMovedFromOriginalLocation");
    }
}

void CountRockInBucket(engine::SceneObject& bucketVolume) {
    if (engine::Component* checker = bucketVolume.GetComponentByTypeName("BucketRockStatusChecker"))
        checker->ReceiveMessage("AddRocksInBucket");
}

}  // namespace game
