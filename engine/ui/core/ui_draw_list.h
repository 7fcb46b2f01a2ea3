#pragma once
#include <array>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/rect.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;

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

// What a hit list was made of beyond each graphic's own rectangle (which a pointer test reads
// afresh): the canvases and their order, the groups' fields, the masks' rectangles and the
// hierarchy's shape. While all of these are as they were, building the list again would give
// the same list.
struct UIHitListBasis {
    struct Root {
        Canvas* canvas = nullptr;
        int order = 0;
        CanvasGroup::Effect inherited;
    };
    struct Nested {
        Canvas* canvas = nullptr;
        bool overrideSorting = false;
    };
    struct Group {
        CanvasGroup* group = nullptr;
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool ignoreParentGroups = false;
    };
    struct Clip {
        RectTransform* rect = nullptr;
        Rect own;
    };
    uint64_t hierarchy = 0;
    uint64_t components = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    // An aspect ratio fitter sizes its rectangle only in the layout pass, so a list with one
    // in it is never taken as still holding.
    bool fitted = false;
    std::vector<Root> roots;
    std::vector<Nested> nested;
    std::vector<Group> groups;
    std::vector<Clip> masks;
};

// The hit list, noting what it was made of in basis.
std::vector<UIDrawItem> BuildUIHitList(UIHitListBasis& basis);
// Whether a list built with this basis is still the one BuildUIHitList would give now.
bool HitListStillHolds(const UIHitListBasis& basis);

}  // namespace engine
