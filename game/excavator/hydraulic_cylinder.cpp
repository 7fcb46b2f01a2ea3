#include "game/excavator/hydraulic_cylinder.h"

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
    const engine::Vector3 line = b - a;
    if (line.sqrMagnitude() < 1e-8f) return;
    const engine::Vector3 axis = line.normalized();
    const engine::Quaternion rotation = engine::Quaternion::FromToRotation(engine::Vector3::up(), axis);
    if (engine::Transform* t = barrel.Get()) {
        t->SetPositionAndRotation(a + axis * (barrelLength * 0.5f), rotation);
        t->SetLocalScale({barrelDiameter, barrelLength * 0.5f, barrelDiameter});
    }
    if (engine::Transform* t = rod.Get()) {
        t->SetPositionAndRotation(b - axis * (rodLength * 0.5f), rotation);
        t->SetLocalScale({rodDiameter, rodLength * 0.5f, rodDiameter});
    }
}

}  // namespace game
