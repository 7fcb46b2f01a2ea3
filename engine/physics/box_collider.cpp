/*
 * Registers the box component and describes its shape by size alone, leaving scale unapplied.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::GetShape(detail::ShapeParams& out) const {
    out.kind = detail::ShapeKind::Box;
    out.size = size;
}

}  // namespace engine
