#pragma once
#include "engine/core/field_visitor.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Where a ray met a collider. Safe to keep across frames: the references read empty once their
// objects are destroyed.
struct RaycastHit {
    // World-space point on the surface and the surface's outward normal there.
    Vector3 point;
    Vector3 normal;
    // Metres from the ray's origin.
    float distance = 0.0f;
    Handle<Collider> collider;
    // The collider's transform, and the body it belongs to (empty for a static collider).
    Handle<Transform> transform;
    Handle<Rigidbody> rigidbody;
    GB_RECORD(point, normal, distance, collider, transform, rigidbody)
};

}  // namespace engine
