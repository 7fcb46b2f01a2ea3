/*
 * Holds the scene's count of loaded dirt and passes completion on to a GameObjectiveTask, which
 * has the task-complete manager check the whole job. A developer key goes past both and rates the
 * job directly.
 */
#include "game/objectives/dirt_status_checker.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/single_instance.h"
#include "engine/input/input.h"
#include "game/objectives/job_result.h"
#include "game/shell/dev_mode.h"

namespace game {

GB_REGISTER_COMPONENT(DirtStatusChecker);

DirtStatusChecker* DirtStatusChecker::instance() { return engine::SingleInstance<DirtStatusChecker>::Get(); }

void DirtStatusChecker::Awake() {
    // A component that fails to claim the single instance leaves here, so it neither looks up nor
    // adds a task.
    if (!engine::SingleInstance<DirtStatusChecker>::Claim(this)) return;
    task = GetComponent<GameObjectiveTask>();
    if (!task) task = sceneObject().AddComponent<GameObjectiveTask>();
}

void DirtStatusChecker::SetDirtCubesMovedFromOriginalLocation(int value) {
    dirtCubesMovedFromOriginalLocation = value;
    if (value < totalNumberOfDirtCubes) return;
    if (GameObjectiveTask* t = task.Get()) t->SetIsComplete(true);
    engine::Log::Info("Dirt Complete");
}

void DirtStatusChecker::Update() {
    if (!DevMode::enabled || !engine::Input::GetKeyDown(engine::KeyCode::W)) return;
    job::Rate(true);
}

}  // namespace game
