#pragma once
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"

namespace game {

// A car of the passing traffic. Its parent's animation controller drives it down the road:
// it waits in the state "Idle" on layer 0 until the trigger "Drive" sends it off, and comes
// back to "Idle" at the end of its run.
class Car : public engine::Component {
    GB_COMPONENT(Car, engine::Component)
public:
    GB_METHODS(PlayDriveAnimation, PauseAnimator)

    // Waiting at the start of the road. A stopped car is never ready again.
    bool IsCarReadyToDrive() const;
    // Paints the car body with a material of the material library.
    void SetCarMaterial(const std::string& material);
    void PlayDriveAnimation();
    // Freezes the car where it is.
    void PauseAnimator();

    engine::Animator* animator() const { return carAnimator.Get(); }
    engine::MeshRenderer* bodyRenderer() const { return carRenderer.Get(); }

    void Awake() override;

private:
    engine::Handle<engine::Animator> carAnimator;
    engine::Handle<engine::MeshRenderer> carRenderer;
};

}  // namespace game
