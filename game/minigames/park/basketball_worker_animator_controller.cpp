/*
 * Makes a worker clap whenever the SwishChecker calls its listener. Start makes the first
 * subscription, OnDisable ends it and a later OnEnable renews it, with token holding the id and 0
 * meaning none.
 */
#include "game/minigames/park/basketball_worker_animator_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace game {

GB_REGISTER_COMPONENT(BasketballWorkerAnimatorController);

void BasketballWorkerAnimatorController::Awake() {
    if (!anim) anim = GetComponent<engine::Animator>();
}

void BasketballWorkerAnimatorController::Start() {
    if (!swishChecker) swishChecker = engine::FindObjectOfType<SwishChecker>();
    started = true;
    Listen();
}

void BasketballWorkerAnimatorController::OnEnable() {
    // Before Start has run, swishChecker may not have been found yet, so the first subscription is
    // left to Start.
    if (started) Listen();
}

void BasketballWorkerAnimatorController::Listen() {
    SwishChecker* checker = swishChecker.Get();
    // A held token means already subscribed; a second subscription would clap twice for one swish.
    if (!checker || token) return;
    token = checker->Subscribe([this] { PlayClapAnimation(); });
}

void BasketballWorkerAnimatorController::OnDisable() {
    if (SwishChecker* checker = swishChecker.Get(); checker && token) checker->Unsubscribe(token);
    token = 0;
}

void BasketballWorkerAnimatorController::PlayClapAnimation() {
    ++claps;
    if (engine::Animator* animator = anim.Get()) animator->SetTrigger("Clap");
}

}  // namespace game
