#include "game/objectives/task_complete_manager.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/objectives/job_result.h"
#include "game/objectives/objective_task.h"

namespace game {

GB_REGISTER_COMPONENT(TaskCompleteManager);

namespace {
engine::Handle<TaskCompleteManager> current;
}

TaskCompleteManager* TaskCompleteManager::instance() { return current.Get(); }

void TaskCompleteManager::Awake() { current = this; }

void TaskCompleteManager::OnDestroy() {
    if (current.Get() == this) current.Reset();
}

void TaskCompleteManager::Start() { CollectTasks(); }

void TaskCompleteManager::CollectTasks() {
    tasks.clear();
    for (engine::Component* c : engine::FindObjectsOfType<engine::Component>())
        if (dynamic_cast<ObjectiveTask*>(c)) tasks.emplace_back(c);
    collected = true;
}

void TaskCompleteManager::CheckTaskCompleteness() {
    // An objective may complete before this manager's first frame; the list is gathered then,
    // so an empty, not yet gathered list never reads as "all done".
    if (!collected) CollectTasks();
    if (tasks.empty()) {
        engine::Log::Warning("TaskCompleteManager: the scene has no objective tasks");
        return;
    }
    for (auto& handle : tasks) {
        // An objective removed with its object no longer holds the job up.
        auto* task = dynamic_cast<ObjectiveTask*>(handle.Get());
        if (task && !task->IsComplete()) return;
    }
    job::Rate(true);
}

}  // namespace game
