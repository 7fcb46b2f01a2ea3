/*
 * Describes the collider as a convex mesh, lending its point list by address instead of copying
 * it.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(MeshCollider);

void MeshCollider::GetShape(detail::ShapeParams& out) const {
    out.kind = detail::ShapeKind::ConvexMesh;
    out.points = &points;
    out.convex = convex;
}

}  // namespace engine
