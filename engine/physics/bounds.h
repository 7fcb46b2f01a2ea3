#pragma once
#include <cmath>

#include "engine/math/vector.h"

namespace engine {

// An axis-aligned box in world space: a centre and half the size on each axis.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    static Bounds FromMinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }

    // Grows the box to take in point.
    void Encapsulate(Vector3 point) { *this = FromMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    // Points on the faces count as inside.
    bool Contains(Vector3 p) const {
        return std::fabs(p.x - center.x) <= extents.x && std::fabs(p.y - center.y) <= extents.y &&
               std::fabs(p.z - center.z) <= extents.z;
    }
    // Boxes that share a face intersect.
    bool Intersects(const Bounds& o) const {
        return std::fabs(center.x - o.center.x) <= extents.x + o.extents.x &&
               std::fabs(center.y - o.center.y) <= extents.y + o.extents.y &&
               std::fabs(center.z - o.center.z) <= extents.z + o.extents.z;
    }
};

}  // namespace engine
