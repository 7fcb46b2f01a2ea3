#pragma once
#include "engine/core/field_visitor.h"
#include "engine/math/vector.h"

namespace engine {

GB_ENUM(SpriteShapeKind, Rect, Circle, Ring, Capsule, Star, Lock, Arrow, RoundedPanel)
GB_ENUM(ArrowDirection, Right, Left, Up, Down)

// A sprite drawn from a vector description; the renderer rasterises it (anti-aliased) into
// the image's rectangle, white, tinted by the image colour. Lengths are in native pixels and
// scale with the rectangle, except a rounded panel's corner radius, which stays in canvas
// units when the panel is stretched. content/ui/README.md gives each shape's geometry.
struct SpriteShape {
    SpriteShapeKind kind = SpriteShapeKind::Rect;
    // Size in canvas units that SetNativeSize gives an image.
    Vector2 nativeSize{32, 32};
    // Outline width; 0 fills the shape. A ring is always an outline.
    float thickness = 0.0f;
    // Rounded panel corners.
    float cornerRadius = 0.0f;
    // Star: number of points and inner radius as a fraction of the outer one.
    int points = 5;
    float innerRadius = 0.5f;
    // Arrow: where it points.
    ArrowDirection direction = ArrowDirection::Right;
    GB_RECORD(kind, nativeSize, thickness, cornerRadius, points, innerRadius, direction)

    bool operator==(const SpriteShape&) const = default;
};

}  // namespace engine
