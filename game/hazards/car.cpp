#include "game/hazards/car.h"

#include "engine/core/component_registry.h"
#include "game/hazards/hazard_hit.h"

namespace game {

GB_REGISTER_COMPONENT(Car);

void Car::Awake() {
    carAnimator = hazard::ParentAnimator(*this);
    carRenderer = GetComponent<engine::MeshRenderer>();
}

bool Car::IsCarReadyToDrive() const {
    const engine::Animator* anim = carAnimator.Get();
    // A disabled animator keeps the state it stopped in; a stopped car stays where it is.
    return anim && anim->enabled() && anim->GetCurrentAnimatorStateInfo(0).IsName("Idle");
}

void Car::SetCarMaterial(const std::string& material) {
    if (engine::MeshRenderer* body = carRenderer.Get()) body->materialName = material;
}

void Car::PlayDriveAnimation() { hazard::Trigger(carAnimator.Get(), "Drive"); }

void Car::PauseAnimator() {
    if (engine::Animator* anim = carAnimator.Get()) anim->SetEnabled(false);
}

}  // namespace game
