#pragma once
#include "engine/core/component.h"
#include "game/objectives/objective_task.h"

namespace game {

// One objective of a job (enough dirt loaded, the rocks moved, a bucket filled). Setting its
// completion asks the task-complete manager whether the whole job is done.
class GameObjectiveTask : public engine::Component, public ObjectiveTask {
    GB_COMPONENT(GameObjectiveTask, engine::Component)
public:
    bool isComplete = false;
    GB_FIELDS(isComplete)

    bool IsComplete() const override { return isComplete; }
    void SetIsComplete(bool value);
};

}  // namespace game
