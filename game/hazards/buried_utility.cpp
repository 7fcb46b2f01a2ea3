/*
 * Measures in world space from a point to the nearest spot on the line's axis, then takes off the
 * radius. The ends go through TransformPoint, so the object's position, rotation and scale count.
 */
#include "game/hazards/buried_utility.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"

namespace game {

GB_REGISTER_COMPONENT(BuriedUtility);

float BuriedUtility::DistanceTo(engine::Vector3 point) const {
    const engine::Transform& t = transform();
    const engine::Vector3 a = t.TransformPoint({0.0f, -1.0f, 0.0f});
    const engine::Vector3 b = t.TransformPoint({0.0f, 1.0f, 0.0f});
    const float radius = (t.TransformPoint({0.5f, 0.0f, 0.0f}) - t.TransformPoint({0.0f, 0.0f, 0.0f})).magnitude();
    const engine::Vector3 run = b - a;
    const float lengthSquared = engine::Vector3::Dot(run, run);
    // Clamping stops at the ends: unscaled at the origin, (2, 3, 0) measures from (0, 1, 0), about
    // 2.83 - 0.5 = 2.33. A zero length would divide by zero, so it uses a.
    const float along =
        lengthSquared > 0.0f ? std::clamp(engine::Vector3::Dot(point - a, run) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return std::max(0.0f, (point - (a + run * along)).magnitude() - radius);
}

}  // namespace game
