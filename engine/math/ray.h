#pragma once
#include "engine/math/vector.h"

namespace engine {

// A half line: origin and a unit direction. Cameras make them from screen points; ray casts
// follow them.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};

    Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}
    // The point distance metres along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
