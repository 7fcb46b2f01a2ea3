/*
 * Switches views by making the main camera a child of the chosen view, so it then moves along with
 * it.
 */
#include "game/excavator/prototype/camera_controls.h"

#include "engine/core/component_registry.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"

namespace game {

GB_REGISTER_COMPONENT(CameraControls);

void CameraControls::View(engine::Transform* view, float fieldOfView) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !view) return;
    engine::Transform& t = cam->transform();
    t.SetParent(view, false);
    // Clearing the local pose puts the camera exactly on the view, whatever its pose under the
    // previous parent.
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalRotation(engine::Quaternion::identity());
    t.SetLocalScale({1, 1, 1});
    cam->fieldOfView = fieldOfView;
}

}  // namespace game
