#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/core/rect.h"
#include "engine/ui/core/ui_component_cache.h"

namespace engine {

class RectTransform;

// A screen-space overlay canvas: the root of a UI hierarchy drawn over the 3D view. A root
// canvas covers the screen; its world units are screen pixels (from the bottom-left) and its
// own units are pixels divided by scaleFactor. A canvas inside another one belongs to the
// outer one unless overrideSorting gives it its own place in the draw order.
class Canvas : public Component {
    GB_COMPONENT(Canvas, Component)
public:
    // Canvases draw in ascending sort order; equal orders in creation order.
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Pixels per canvas unit; a CanvasScaler on the same object sets it.
    float scaleFactor = 1.0f;
    GB_FIELDS(sortingOrder, overrideSorting, scaleFactor)

    // True when no ancestor carries a canvas.
    bool IsRootCanvas() const;
    Canvas* rootCanvas();
    // The order this canvas draws in: its own for a root or overriding canvas, else its root's.
    int EffectiveSortingOrder();
    // The screen in pixels.
    static Rect pixelRect();
    // Order among canvases of the same sort order.
    int creationIndex() const { return creation; }

    // Applies the scalers, places the root canvases over the screen and lays out every rect
    // transform under them. The input and render steps call it; tests may call it directly.
    static void ForceUpdateCanvases();
    // The enabled canvases that start a draw batch (roots and overriding ones), in draw order.
    static std::vector<Canvas*> DrawOrder();
    // The nearest enabled canvas at or above object, or nullptr.
    static Canvas* Of(const SceneObject& object);

    // Sizes a root canvas to the screen and places it over it (idempotent; cheap when nothing
    // changed). Rect transforms under it call this before they lay themselves out.
    void UpdateRootPlacement();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Lays out object and everything below it; parentRect is the rectangle of object's parent
    // as just laid out, or nullptr to read it.
    static void LayoutTree(SceneObject& object, const Rect* parentRect);

    int creation = 0;
    // The answer of IsRootCanvas and what it rests on: the ancestors walked (up to the one
    // with a canvas, or to the top) and the canvas found there. It holds while no toolkit
    // component was created or freed, the ancestors are the same and that canvas lives.
    struct RootCheck {
        uint64_t version = 0;
        std::vector<const Transform*> chain;
        const Canvas* above = nullptr;
    };
    mutable RootCheck rootCheck;
    UiComponentCache::Mark uiMark;
};

}  // namespace engine
