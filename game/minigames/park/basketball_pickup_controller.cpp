/*
 * Hides and shows a lying ball through its renderer and collider, leaving its object in place so
 * that it can be brought back.
 */
#include "game/minigames/park/basketball_pickup_controller.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(BasketballPickupController);

void BasketballPickupController::Awake() {
    meshRenderer = GetComponent<engine::MeshRenderer>();
    sphereCollider = GetComponent<engine::SphereCollider>();
}

void BasketballPickupController::TurnOnOffBasketball(bool isOn) {
    if (engine::MeshRenderer* mesh = meshRenderer.Get()) mesh->SetEnabled(isOn);
    if (engine::SphereCollider* sphere = sphereCollider.Get()) sphere->SetEnabled(isOn);
}

bool BasketballPickupController::IsShown() const {
    const engine::SphereCollider* sphere = sphereCollider.Get();
    // The collider answers for both parts, since TurnOnOffBasketball switches them together;
    // without a collider the ball counts as not shown.
    return sphere && sphere->enabled();
}

}  // namespace game
