#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"

namespace game {

// A basketball lying in the park (tag "Basketball"), waiting to be scooped. Scooped, it hides
// where it lies; a missed throw shows it there again.
class BasketballPickupController : public engine::Component {
    GB_COMPONENT(BasketballPickupController, engine::Component)
public:
    // Both taken from the ball's own object on creation.
    engine::Handle<engine::MeshRenderer> meshRenderer;
    engine::Handle<engine::SphereCollider> sphereCollider;
    GB_FIELDS(meshRenderer, sphereCollider)

    void Awake() override;
    // Shows or hides the ball and its collider together; it stays where it lies.
    void TurnOnOffBasketball(bool isOn);
    // The ball lies in the park, visible and scoopable.
    bool IsShown() const;
};

}  // namespace game
