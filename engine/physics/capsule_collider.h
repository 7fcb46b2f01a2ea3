#pragma once
#include "engine/core/field_visitor.h"
#include "engine/physics/collider.h"

namespace engine {

GB_ENUM(CapsuleDirection, XAxis, YAxis, ZAxis)

// A capsule along one local axis: height is the full length, caps included (a height below
// twice the radius makes a ball).
class CapsuleCollider : public Collider {
    GB_COMPONENT(CapsuleCollider, Collider)
public:
    Watched<float> radius = 0.5f;
    Watched<float> height = 2.0f;
    Watched<CapsuleDirection> direction = CapsuleDirection::YAxis;
    GB_FIELDS(radius, height, direction)

    void GetShape(detail::ShapeParams& out) const override;
};

}  // namespace engine
