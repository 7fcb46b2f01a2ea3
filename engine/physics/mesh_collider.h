#pragma once
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

// The convex hull of a list of points in the object's local units. Only convex mesh colliders
// exist; one with convex off is still its hull, with a warning when it is enabled.
class MeshCollider : public Collider {
    GB_COMPONENT(MeshCollider, Collider)
public:
    std::vector<Vector3> points;
    bool convex = true;
    GB_FIELDS(points, convex)

    void GetShape(detail::ShapeParams& out) const override;
};

}  // namespace engine
