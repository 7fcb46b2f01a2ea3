// Bullet shapes built from a collider's record: its kind, size, scale and points.
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world_native.h"

namespace engine::detail::world {

// Tells whether the shape parameters still match. Mesh points are compared by content with
// storedPoints, not with b.points, and a null a.points counts as different. Floats must match
// exactly.
bool SameParams(const ShapeParams& a, const ShapeParams& b, const std::vector<Vector3>& storedPoints) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ShapeKind::Box:
            return a.size == b.size;
        case ShapeKind::Sphere:
            return a.radius == b.radius;
        case ShapeKind::Capsule:
            return a.radius == b.radius && a.height == b.height && a.direction == b.direction;
        case ShapeKind::ConvexMesh:
            return a.convex == b.convex && a.points && *a.points == storedPoints;
    }
    return false;
}

// Builds a new shape from the record's parameters, scale and points, and hands ownership to the
// caller. Sizes use the absolute scale, so mirrored objects get positive extents, and kMinExtent
// keeps flat or zero sizes from collapsing.
std::unique_ptr<btCollisionShape> BuildShape(ColliderState& s) {
    ColliderState::Native& n = *s.native;
    const ShapeParams& p = n.params;
    const Vector3 scale = Abs(n.scale);
    switch (p.kind) {
        case ShapeKind::Box: {
            const Vector3 half = Abs(Vector3::Scale(p.size, scale)) * 0.5f;
            const btVector3 h(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent));
            auto box = std::make_unique<btBoxShape>(h);
            // A half extent of 0.1 gives a margin of 0.02; from 0.2 upwards the cap of 0.04 holds.
            box->setMargin(std::min(0.04f, 0.2f * std::min({h.x(), h.y(), h.z()})));
            return box;
        }
        case ShapeKind::Sphere: {
            // A ball cannot stretch unevenly, so the largest axis wins: radius 0.5 at scale (1, 3,
            // 2) becomes 1.5.
            const float r = std::fabs(p.radius) * std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
        }
        case ShapeKind::Capsule: {
            const int axis = std::clamp(p.direction, 0, 2);
            const float axisScale = scale[axis];
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float r = std::max(std::fabs(p.radius) * across, kMinExtent);
            // The height includes both round ends, while Bullet wants only the straight part.
            // Height 2 with radius 0.5 leaves 1; a height below the diameter leaves 0, which is a
            // ball.
            const float cylinder = std::max(std::fabs(p.height) * axisScale - 2.0f * r, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ShapeKind::ConvexMesh: {
            // The flag limits this warning to once per record, however often the shape is rebuilt.
            if (!p.convex && !n.warnedConcave) {
                n.warnedConcave = true;
                Log::Warning("MeshCollider on " + s.object->name +
                             ": only convex mesh colliders are supported; using the convex hull of its points");
            }
            if (n.points.empty()) {
                Log::Warning("MeshCollider on " + s.object->name + " has no points; it is a point-sized ball");
                return std::make_unique<btSphereShape>(kMinExtent);
            }
            auto hull = std::make_unique<btConvexHullShape>();
            // The signed scale is used here so that a negative axis mirrors the points. Passing
            // false puts off the bounds update, which makes the recalcLocalAabb call after the
            // loop necessary.
            for (Vector3 pt : n.points) hull->addPoint(ToBt(Vector3::Scale(pt, n.scale)), false);
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            // Face data is prepared only for hulls of up to 64 points; larger ones go without it.
            if (n.points.size() <= 64) hull->initializePolyhedralFeatures();
            return hull;
        }
    }
    return std::make_unique<btSphereShape>(kMinExtent);
}

}  // namespace engine::detail::world
