/*
 * Hides the get-paid panel and its backdrop on creation, then shows both in Start if the progress
 * store says so. Because hiding comes first, a missing store or an unmet condition simply leaves
 * them hidden. Unset handles are skipped.
 */
#include "game/shell/task_select_controller.h"

#include "engine/core/component_registry.h"
#include "game/shell/ready_progress_store.h"
#include "game/shell/scene_changer.h"

namespace game {

GB_REGISTER_COMPONENT(TaskSelectController);

namespace {
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void TaskSelectController::Awake() {
    SetShown(getPaid, false);
    SetShown(getPaidBackground, false);
}

void TaskSelectController::Start() {
    DataController* store = ReadyProgressStore("Job selection");
    if (!store || !store->ShouldShowGetPaid()) return;
    SetShown(getPaid, true);
    SetShown(getPaidBackground, true);
}

void TaskSelectController::GoToScene(std::string sceneName) { SceneChanger::LoadSceneThroughChanger(sceneName); }

}  // namespace game
