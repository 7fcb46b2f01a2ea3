#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/ui/core/rect.h"
#include "engine/ui/core/ui_component_cache.h"

namespace engine {

enum class RectAxis { Horizontal, Vertical };

// The UI rectangle of a scene object, next to its Transform. Anchors are fractions of the
// parent rectangle; the anchored position is the pivot's offset from the anchor reference
// point; sizes are in canvas units. The Transform's local position follows the anchored
// position (x, y; z stays), and a move made on the Transform directly (a world-space tween,
// a reparenting) is taken over as the new anchored position.
class RectTransform : public Component {
    GB_COMPONENT(RectTransform, Component)
public:
    void VisitFields(FieldVisitor& v) override;

    Vector2 anchorMin() const { return aMin; }
    Vector2 anchorMax() const { return aMax; }
    Vector2 pivot() const { return pivotPoint; }
    Vector2 sizeDelta() const { return size; }
    Vector2 anchoredPosition();
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // Edges relative to the anchor corners (lower-left and upper-right).
    Vector2 offsetMin();
    Vector2 offsetMax();
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in its own local space (canvas units); the pivot is at (0, 0).
    Rect rect();
    // Makes the rectangle this wide or high with the anchors as they are.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Corners in world space (screen pixels under an overlay canvas): lower-left, upper-left,
    // upper-right, lower-right.
    std::array<Vector3, 4> GetWorldCorners();
    std::array<Vector3, 4> GetLocalCorners();

    // Brings the Transform's local position in line with the anchors (parents first).
    void Sync();
    // The parent's rectangle, or an empty one at the origin when the parent is not a UI object.
    Rect ParentRect();

    // The RectTransform of an object, or nullptr.
    static RectTransform* Of(const SceneObject* object) {
        return object ? UiComponentCache::Of(*object).rectTransform : nullptr;
    }
    static RectTransform* Of(const Component& c) { return Of(&c.sceneObject()); }

    void Awake() override { Sync(); }

    // The inverse of the Transform's local-to-world matrix, kept until the Transform moves.
    const Matrix4x4& WorldToLocalMatrix();

private:
    friend class Canvas;
    // The parent's rect transform and this object's canvas, looked up again only when a
    // toolkit component was created or freed, one of them was destroyed or the parent changed.
    struct Links {
        uint64_t version = 0;
        const Transform* parent = nullptr;
        RectTransform* parentRect = nullptr;
        Canvas* canvas = nullptr;
    };
    const Links& Linked() const;
    RectTransform* ParentRectTransform() const { return Linked().parentRect; }
    // Sync, returning the parent rectangle it used.
    Rect SyncWithParent() { return SyncWith(nullptr); }
    // Sync with the parent's rectangle given (the canvas layout knows it, having just laid
    // out the parent) or, for nullptr, read from the parent.
    Rect SyncWith(const Rect* parentRect);
    // The rectangle this one has inside a parent rectangle.
    Rect RectIn(const Rect& parentRect) const;
    bool IsDrivenByCanvas() const;
    Vector2 AnchorReference(const Rect& parentRect) const;

    Vector2 aMin{0.5f, 0.5f};
    Vector2 aMax{0.5f, 0.5f};
    Vector2 anchored{0, 0};
    Vector2 size{100, 100};
    Vector2 pivotPoint{0.5f, 0.5f};
    // The local x, y last written to the Transform, to tell our writes from moves made elsewhere.
    Vector2 lastWritten;
    bool written = false;

    mutable Links links;
    uint64_t inverseVersion = 0;
    Matrix4x4 inverse;
    UiComponentCache::Mark uiMark;
};

}  // namespace engine
