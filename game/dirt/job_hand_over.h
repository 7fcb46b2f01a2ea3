#pragma once

namespace engine {
class SceneObject;
}

namespace game {

// The dirt jobs hand their results to the level's score and failure managers, which live in
// the scoring subsystem. They are reached by their registered type and method names, so the
// ground works in scenes (and tests) without them.

// A live score manager is in the scene.
bool HasScoreManager();
// CalculateScore(isCorrect) on the scene's score manager; nothing when there is none.
void CalculateScore(bool isCorrect);
// DoWaterFailActions() on the scene's failure manager; nothing when there is none.
void DoWaterFailActions();

// The rock counters of the objective checkers: a rock moved from where it lay, a rock in the
// rock truck (rockTruck) or the dirt truck, a rock in the target bucket on that volume's object.
// Each reaches the checker by the messages "AddRocksMovedFromOriginalLocation",
// "AddRocksInRockTruck", "AddRocksInDirtTruck" and "AddRocksInBucket".
void CountRockMoved();
void CountRockInTruck(bool rockTruck);
void CountRockInBucket(engine::SceneObject& bucketVolume);

}  // namespace game
