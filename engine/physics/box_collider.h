#pragma once
#include "engine/physics/collider.h"

namespace engine {

// A box of size metres (before the transform's scale) around the collider's centre.
class BoxCollider : public Collider {
    GB_COMPONENT(BoxCollider, Collider)
public:
    Watched<Vector3> size = Vector3{1, 1, 1};
    GB_FIELDS(size)

    void GetShape(detail::ShapeParams& out) const override;
};

}  // namespace engine
