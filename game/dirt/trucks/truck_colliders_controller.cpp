/*
 * Takes dirt out of sight and out of collision once it touches the truck's volume. Trigger and
 * collision contacts both lead to Load, so either kind of collider works. Load ignores objects not
 * tagged "Pile", and a repeated contact changes nothing more.
 */
#include "game/dirt/trucks/truck_colliders_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/mesh_renderer.h"

namespace game {

GB_REGISTER_COMPONENT(TruckCollidersController);

void TruckCollidersController::Load(engine::SceneObject& pile) {
    if (!pile.CompareTag("Pile")) return;
    if (auto* renderer = pile.GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
    if (auto* collider = pile.GetComponent<engine::Collider>()) collider->SetEnabled(false);
}

void TruckCollidersController::OnTriggerEnter(engine::Collider& other) { Load(other.sceneObject()); }

void TruckCollidersController::OnCollisionEnter(const engine::Collision& collision) {
    if (engine::SceneObject* other = collision.sceneObject) Load(*other);
}

}  // namespace game
