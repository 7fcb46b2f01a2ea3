/*
 * Connects a worker's clap animation to the rocks' controller for as long as the worker is
 * enabled. Awake finds the controller, and OnEnable needs that to subscribe.
 */
#include "game/minigames/city/roccer_worker_animator_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/hazards/hazard_hit.h"
#include "game/minigames/city/rocks_controller.h"

namespace game {

GB_REGISTER_COMPONENT(RoccerWorkerAnimatorController);

void RoccerWorkerAnimatorController::Awake() {
    anim = GetComponent<engine::Animator>();
    rocksController = engine::FindObjectOfType<RocksController>(true);
}

void RoccerWorkerAnimatorController::OnEnable() {
    RocksController* rocks = rocksController.Get();
    // A subscription of 0 means none is held, so a worker never subscribes twice.
    if (!rocks || subscription != 0) return;
    subscription = rocks->SubscribeRockDestroyed([this] { PlayClapAnimation(); });
}

void RoccerWorkerAnimatorController::OnDisable() {
    // The callback holds a pointer to this worker, so it is withdrawn on disabling. The number is
    // cleared even if the controller is gone.
    if (RocksController* rocks = rocksController.Get(); rocks && subscription != 0)
        rocks->UnsubscribeRockDestroyed(subscription);
    subscription = 0;
}

void RoccerWorkerAnimatorController::PlayClapAnimation() { hazard::Trigger(anim.Get(), "Clap"); }

}  // namespace game
