/*
 * Connects a collider component to the physics world and computes its world-space box. Enabling,
 * disabling, body lookup and ray casts are forwarded to PhysicsWorld, while bounds works from the
 * current transform and GetShape, with a separate rule for each shape kind.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

Collider::~Collider() {
    if (link) detail::PhysicsWorld::ColliderForgotten(*this);
}

void Collider::OnEnable() { detail::PhysicsWorld::ColliderEnabled(*this); }

void Collider::OnDisable() { detail::PhysicsWorld::ColliderDisabled(*this); }

Rigidbody* Collider::attachedRigidbody() const { return detail::PhysicsWorld::AttachedBody(*this); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    return detail::PhysicsWorld::ColliderRaycast(*this, ray, hit, maxDistance);
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    detail::ShapeParams p;
    GetShape(p);
    const Vector3 scale = t.lossyScale();
    // A mirrored (negative) scale must not produce negative half extents.
    const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    const Quaternion r = t.rotation();
    const Vector3 c = t.TransformPoint(center);
    // Half extents of a rotated box of half size h: each world axis takes |R| times h.
    auto rotatedExtents = [&](Vector3 h) {
        const Vector3 ax = r * Vector3{h.x, 0, 0};
        const Vector3 ay = r * Vector3{0, h.y, 0};
        const Vector3 az = r * Vector3{0, 0, h.z};
        return Vector3{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                       std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                       std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    };
    Bounds b;
    b.center = c;
    switch (p.kind) {
        case detail::ShapeKind::Box:
            b.extents = rotatedExtents(Vector3::Scale(p.size, s) * 0.5f);
            break;
        case detail::ShapeKind::Sphere: {
            // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5
            // with scale (1, 2, 3) gives 1.5.
            const float radius = std::fabs(p.radius) * std::max({s.x, s.y, s.z});
            b.extents = {radius, radius, radius};
            break;
        }
        case detail::ShapeKind::Capsule: {
            const int axis = std::clamp(p.direction, 0, 2);
            // The radius scales with the larger of the two axes across the capsule; for axis 1 (Y)
            // those are 2 and 0.
            const float radius = std::fabs(p.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            // Distance from the centre to each cap's centre. Height 2 and radius 0.5 at scale 1
            // give 1 - 0.5 = 0.5; a height below twice the radius clamps to 0, a ball.
            const float half = std::max(std::fabs(p.height) * s[axis] * 0.5f - radius, 0.0f);
            Vector3 dir;
            dir[axis] = half;
            const Vector3 a = r * dir;
            b.extents = {std::fabs(a.x) + radius, std::fabs(a.y) + radius, std::fabs(a.z) + radius};
            break;
        }
        case detail::ShapeKind::ConvexMesh: {
            if (!p.points || p.points->empty()) break;
            bool first = true;
            for (Vector3 pt : *p.points) {
                // TransformPoint already applies scale and rotation, so s and r are not used here.
                const Vector3 w = t.TransformPoint(center + pt);
                if (first) {
                    // The first point replaces the box instead of growing it, because c may lie
                    // outside the mesh's points.
                    b = Bounds(w, Vector3::zero());
                    first = false;
                } else {
                    b.Encapsulate(w);
                }
            }
            break;
        }
    }
    return b;
}

}  // namespace engine
