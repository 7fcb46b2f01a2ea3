/*
 * Registers the capsule component and describes its shape by radius, height and axis, the enum
 * cast to int.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::GetShape(detail::ShapeParams& out) const {
    out.kind = detail::ShapeKind::Capsule;
    out.radius = radius;
    out.height = height;
    out.direction = static_cast<int>(direction.get());
}

}  // namespace engine
