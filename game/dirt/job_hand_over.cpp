/*
 * Looks up each receiver by type name on every call and sends it a message by name, so no pointer
 * is kept between calls. The names are plain strings that the compiler can't check, so renaming a
 * receiver or its method means changing them here too.
 */
#include "game/dirt/job_hand_over.h"

#include <string_view>

#include "engine/core/scene_object.h"

namespace game {

bool HasScoreManager() { return engine::FindObjectOfTypeName("ScoreManager") != nullptr; }

void CalculateScore(bool isCorrect) {
    if (engine::Component* manager = engine::FindObjectOfTypeName("ScoreManager"))
        manager->ReceiveMessage("CalculateScore", isCorrect);
}

void DoWaterFailActions() {
    if (engine::Component* manager = engine::FindObjectOfTypeName("FailManager"))
        manager->ReceiveMessage("DoWaterFailActions");
}

void CountRockMoved() {
    if (engine::Component* checker = engine::FindObjectOfTypeName("RockStatusChecker"))
        checker->ReceiveMessage("AddRocksMovedFromOriginalLocation");
}

void CountRockInTruck(bool rockTruck) {
    if (engine::Component* checker = engine::FindObjectOfTypeName("RockStatusChecker")) {
        checker->ReceiveMessage(rockTruck ? "AddRocksInRockTruck" : "AddRocksInDirtTruck");
        // A rock in a truck also counts as moved, so calling CountRockMoved for the same event
        // would count it twice.
        checker->ReceiveMessage("AddRocksMovedFromOriginalLocation");
    }
}

void CountRockInBucket(engine::SceneObject& bucketVolume) {
    // Searches the given object instead of the whole scene.
    if (engine::Component* checker = bucketVolume.GetComponentByTypeName("BucketRockStatusChecker"))
        checker->ReceiveMessage("AddRocksInBucket");
}

}  // namespace game
