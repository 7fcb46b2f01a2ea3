/*
 * Switches a water jet and its volume on and off together in an endless routine begun in Start.
 * Awake hides the volume first, so it is not there before the jet first plays.
 */
#include "game/minigames/bonus/water_hydrant_controller.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(WaterHydrantController);

void WaterHydrantController::Awake() {
    if (engine::SceneObject* volume = waterCollider.Get()) volume->SetActive(false);
}

void WaterHydrantController::Start() { StartRoutine(Spray()); }

engine::Routine WaterHydrantController::Spray() {
    for (;;) {
        if (engine::ParticleSystem* jet = water.Get()) jet->Play();
        if (engine::SceneObject* volume = waterCollider.Get()) volume->SetActive(true);
        co_await engine::Seconds(SprayOn);
        if (engine::ParticleSystem* jet = water.Get()) jet->Stop();
        if (engine::SceneObject* volume = waterCollider.Get()) volume->SetActive(false);
        // One round takes 4 + 4.25 = 8.25 seconds, so the second jet starts 8.25 seconds after the
        // first.
        co_await engine::Seconds(SprayOff);
    }
}

}  // namespace game
