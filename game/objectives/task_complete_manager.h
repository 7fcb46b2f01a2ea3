#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// Ends a job made of objectives (dirt loaded, rocks moved, buckets filled) once every one of
// them is complete: the job is rated as done right. One per scene.
class TaskCompleteManager : public engine::Component {
    GB_COMPONENT(TaskCompleteManager, engine::Component)
public:
    static TaskCompleteManager* instance();

    // The scene's objective components (those implementing ObjectiveTask), gathered on start.
    std::vector<engine::Handle<engine::Component>> tasks;
    GB_METHODS(CheckTaskCompleteness)

    // Called whenever an objective's completion is set. Does nothing until every task is complete.
    void CheckTaskCompleteness();
    // Gathers the active objectives of the scene into tasks, in creation order.
    void CollectTasks();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool collected = false;
};

}  // namespace game
