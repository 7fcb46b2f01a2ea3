/*
 * Poses a cylinder's barrel and rod between two moving anchors once per frame. LateUpdate compares
 * anchors, sizes and the parts' world versions with those of the last pose and returns early if
 * nothing differs. Otherwise it places both parts along the line and records the new state.
 */
#include "game/excavator/hydraulic_cylinder.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/math/quaternion.h"

namespace game {

GB_REGISTER_COMPONENT(HydraulicCylinder);

void HydraulicCylinder::LateUpdate() {
    engine::Transform* from = baseAnchor.Get();
    engine::Transform* to = rodAnchor.Get();
    if (!from || !to) return;
    const engine::Vector3 a = from->position();
    const engine::Vector3 b = to->position();
    engine::Transform* barrelTransform = barrel.Get();
    engine::Transform* rodTransform = rod.Get();
    // An arm at rest: the cylinder already stands where the anchors are.
    const float sizes[4] = {barrelLength, barrelDiameter, rodLength, rodDiameter};
    // The versions also catch a barrel or rod that moved while its anchors stood still, for
    // example under a moving parent.
    if (placed && a == placedFrom && b == placedTo && std::equal(sizes, sizes + 4, placedSizes) &&
        (!barrelTransform || barrelTransform->WorldVersion() == barrelVersion) &&
        (!rodTransform || rodTransform->WorldVersion() == rodVersion))
        return;
    const engine::Vector3 line = b - a;
    // Anchors closer than 0.1 mm give no usable direction, so the last pose stays.
    if (line.sqrMagnitude() < 1e-8f) return;
    const engine::Vector3 axis = line.normalized();
    const engine::Quaternion rotation = engine::Quaternion::FromToRotation(engine::Vector3::up(), axis);
    if (engine::Transform* t = barrel.Get()) {
        // The mesh is centred on its origin: a 1 m barrel sits 0.5 m along the axis, with Y scale
        // 0.5 on its 2 m height.
        t->SetPositionAndRotation(a + axis * (barrelLength * 0.5f), rotation);
        t->SetLocalScale({barrelDiameter, barrelLength * 0.5f, barrelDiameter});
    }
    if (engine::Transform* t = rod.Get()) {
        t->SetPositionAndRotation(b - axis * (rodLength * 0.5f), rotation);
        t->SetLocalScale({rodDiameter, rodLength * 0.5f, rodDiameter});
    }
    placed = true;
    std::copy(sizes, sizes + 4, placedSizes);
    placedFrom = a;
    placedTo = b;
    // Read after the parts are posed; earlier versions would never match, and the early return
    // would never be taken.
    barrelVersion = barrelTransform ? barrelTransform->WorldVersion() : 0;
    rodVersion = rodTransform ? rodTransform->WorldVersion() : 0;
}

}  // namespace game
