/*
 * Stores the completion flag, then has the task-complete manager recheck the job; the flag is set
 * first because that check reads it back.
 */
#include "game/objectives/game_objective_task.h"

#include "engine/core/component_registry.h"
#include "game/objectives/task_complete_manager.h"

namespace game {

GB_REGISTER_COMPONENT(GameObjectiveTask);

void GameObjectiveTask::SetIsComplete(bool value) {
    isComplete = value;
    if (TaskCompleteManager* manager = TaskCompleteManager::instance()) manager->CheckTaskCompleteness();
}

}  // namespace game
