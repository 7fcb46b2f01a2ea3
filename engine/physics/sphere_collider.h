#pragma once
#include "engine/physics/collider.h"

namespace engine {

// A ball of radius metres around the collider's centre; the largest axis of the transform's
// scale scales it.
class SphereCollider : public Collider {
    GB_COMPONENT(SphereCollider, Collider)
public:
    Watched<float> radius = 0.5f;
    GB_FIELDS(radius)

    void GetShape(detail::ShapeParams& out) const override;
};

}  // namespace engine
