#pragma once
#include <array>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/core/rect.h"

namespace engine {

class Canvas;
class Graphic;

// One graphic to draw this frame, in order: the renderer draws the list front to back as
// given (the last item is on top) and the event system tests it back to front. Pointers are
// valid until the hierarchy next changes (use within the frame it was built).
struct UIDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    // Screen-pixel corners: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> corners;
    // Product of the canvas groups above.
    float groupAlpha = 1.0f;
    bool groupInteractable = true;
    bool groupBlocksRaycasts = true;
    // Screen rectangle the graphic is clipped to by masks above it.
    bool clipped = false;
    Rect clipRect;
    // Not drawn (a mask that hides its own graphic) but still part of the hierarchy.
    bool visible = true;
};

// Lays the canvases out and lists every enabled graphic under every enabled canvas: canvases
// by sort order (equal orders in creation order), within a canvas depth first in hierarchy
// order (a parent before its children, siblings by index).
std::vector<UIDrawItem> BuildUIDrawList();
// The same list with the corners left out, for pointer tests.
std::vector<UIDrawItem> BuildUIHitList();

}  // namespace engine
