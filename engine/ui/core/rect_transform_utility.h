#pragma once
#include "engine/math/vector.h"

namespace engine {

class RectTransform;

// Conversions between screen pixels (from the bottom-left) and UI rectangles under overlay
// canvases.
class RectTransformUtility {
public:
    // The point of rect's plane under a screen point, in rect's local coordinates (canvas
    // units, pivot at 0). False, leaving localPoint alone, when the rectangle is turned edge-on
    // to the screen.
    static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
    // The same point in world space.
    static bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vector2 screenPoint, Vector3& worldPoint);
    // Whether the screen point falls inside rect (edges included).
    static bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint);
    // Screen position of a world point under an overlay canvas.
    static Vector2 WorldToScreenPoint(Vector3 worldPoint) { return {worldPoint.x, worldPoint.y}; }
};

}  // namespace engine
