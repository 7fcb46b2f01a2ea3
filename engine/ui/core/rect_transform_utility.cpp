/*
 * Takes a screen point onto a rectangle's plane, from there into the rectangle's local units, and
 * from there to an inside-or-outside answer. Each step calls the one before it and returns false
 * as soon as that fails, so a rectangle the point cannot be projected onto contains nothing.
 */
#include "engine/ui/core/rect_transform_utility.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/ui/core/rect_transform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform& rect, Vector2 screenPoint,
                                                              Vector3& worldPoint) {
    // The rotation and position are read straight from the Transform below, so pending anchor
    // changes must reach it first.
    rect.Sync();
    const Transform& t = rect.transform();
    // Overlay canvases map world x, y to screen pixels; the screen ray runs along +Z.
    const Vector3 normal = t.rotation() * Vector3::forward();
    const Vector3 origin{screenPoint.x, screenPoint.y, 0};
    const Vector3 dir = Vector3::forward();
    const float denom = Vector3::Dot(normal, dir);
    if (std::fabs(denom) < 1e-6f) return false;
    // Solves Dot(origin + dir * dist - position, normal) = 0 for dist. An unturned rectangle at z
    // = 5 gives dist = 5, with x and y still those of the screen point.
    const float dist = Vector3::Dot(t.position() - origin, normal) / denom;
    worldPoint = origin + dir * dist;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, world)) return false;
    // A rectangle scaled to nothing (a popup before it grows) has no local space.
    const Vector3 scale = rect.transform().lossyScale();
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    const Vector3 local = rect.WorldToLocalMatrix().MultiplyPoint3x4(world);
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
    return rect.rect().Contains(local);
}

}  // namespace engine
