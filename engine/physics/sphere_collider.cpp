/*
 * Registers the sphere component and reports its radius unscaled, leaving the transform's scale to
 * BuildShape.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::GetShape(detail::ShapeParams& out) const {
    out.kind = detail::ShapeKind::Sphere;
    out.radius = radius;
}

}  // namespace engine
