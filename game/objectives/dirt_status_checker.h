#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/objectives/game_objective_task.h"

namespace game {

// The dirt objective of a truck-loading job: how many pile cubes lie in the trucks, recounted
// by the trucks' CheckDirtInCollider after every change of the grid's pile list. The task is
// complete once totalNumberOfDirtCubes are loaded. One per scene.
class DirtStatusChecker : public engine::Component {
    GB_COMPONENT(DirtStatusChecker, engine::Component)
public:
    static DirtStatusChecker* instance();

    // The objective this checker completes: the one on its object, added when missing.
    engine::Handle<GameObjectiveTask> task;
    // Cubes that must be loaded.
    int totalNumberOfDirtCubes = 0;
    int dirtCubesInRockTruck = 0;
    int dirtCubesInDirtTruck = 0;
    GB_FIELDS(totalNumberOfDirtCubes)

    // Loaded cubes, both trucks together. Setting it to the total or more completes the task.
    int DirtCubesMovedFromOriginalLocation() const { return dirtCubesMovedFromOriginalLocation; }
    void SetDirtCubesMovedFromOriginalLocation(int value);

    void Awake() override;
    // Developer mode: W ends the job as done right.
    void Update() override;

private:
    int dirtCubesMovedFromOriginalLocation = 0;
};

}  // namespace game
