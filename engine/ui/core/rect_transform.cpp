// Rect transforms are laid out on demand: every read syncs the parents first, then compares
// the Transform's local position with the one last written. If someone else moved the
// Transform, that move becomes the anchored position; otherwise the anchored position (and a
// possibly resized parent) decide the local position. The canvas runs the same sync over its
// whole hierarchy before input and before drawing, handing each rectangle to its children so
// a pass costs one step per object rather than one per ancestor.
#include "engine/ui/core/rect_transform.h"

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "engine/ui/core/canvas.h"

namespace engine {

GB_REGISTER_COMPONENT(RectTransform);

// The visited names are separate from the member names (aMin is visited as anchorMin), so renaming
// a member leaves them as they are.
void RectTransform::VisitFields(FieldVisitor& v) {
    Super::VisitFields(v);
    VisitField(v, "anchorMin", aMin);
    VisitField(v, "anchorMax", aMax);
    VisitField(v, "anchoredPosition", anchored);
    VisitField(v, "sizeDelta", size);
    VisitField(v, "pivot", pivotPoint);
}

const RectTransform::Links& RectTransform::Linked() const {
    const Transform* parent = transform().parent();
    // The links are looked up again after a change of the cache's version, a new parent, or the
    // death of either linked component.
    if (links.version != UiComponentCache::Version() || links.parent != parent ||
        (links.parentRect && !links.parentRect->IsAlive()) || (links.canvas && !links.canvas->IsAlive())) {
        links.parentRect = parent ? UiComponentCache::Of(parent->sceneObject()).rectTransform : nullptr;
        links.canvas = UiComponentCache::Of(sceneObject()).canvas();
        links.parent = parent;
        links.version = UiComponentCache::Version();
    }
    return links;
}

bool RectTransform::IsDrivenByCanvas() const {
    Canvas* canvas = Linked().canvas;
    return canvas && canvas->IsRootCanvas();
}

// A root canvas takes its size from the screen, so it reports an empty parent rectangle, as does
// an object without a parent rect transform.
Rect RectTransform::ParentRect() {
    if (IsDrivenByCanvas()) return {};
    RectTransform* parent = ParentRectTransform();
    return parent ? parent->rect() : Rect{};
}

// The point in the parent from which anchoredPosition is measured: the pivot's place between the
// anchors. With a parent from x -100 to 100, anchors 0.25 and 0.75 and pivot 0, it lies at -50.
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    const Vector2 frac{aMin.x + (aMax.x - aMin.x) * pivotPoint.x, aMin.y + (aMax.y - aMin.y) * pivotPoint.y};
    return {parentRect.x + parentRect.width * frac.x, parentRect.y + parentRect.height * frac.y};
}

// Returns the parent rectangle it used, ready for RectIn. A root canvas returns an empty one, so
// RectIn yields exactly the size that UpdateRootPlacement stored.
Rect RectTransform::SyncWith(const Rect* knownParentRect) {
    if (!IsAlive()) return {};
    if (Canvas* canvas = Linked().canvas; canvas && canvas->IsRootCanvas()) {
        canvas->UpdateRootPlacement();
        return {};
    }
    const Rect parentRect = knownParentRect ? *knownParentRect : ParentRect();
    const Vector2 ref = AnchorReference(parentRect);
    const Vector3 local = transform().localPosition();
    // With a reference of -50 and an anchored position of 10 the last write was -40; if the
    // Transform now reads -30, the anchored position becomes 20. Before the first write there is
    // nothing to compare with, so the fields win over the Transform.
    if (written && (local.x != lastWritten.x || local.y != lastWritten.y)) anchored = Vector2{local.x, local.y} - ref;
    const Vector2 wanted = ref + anchored;
    // Skips the write when nothing moved, and keeps z, which the layout does not control.
    if (!written || wanted.x != local.x || wanted.y != local.y)
        transform().SetLocalPosition({wanted.x, wanted.y, local.z});
    lastWritten = wanted;
    written = true;
    return parentRect;
}

void RectTransform::Sync() { SyncWithParent(); }

Vector2 RectTransform::anchoredPosition() {
    Sync();
    return anchored;
}

// The first Sync takes in any outside move, which would otherwise override v in the second; the
// second moves the Transform. The other setters use the same pair, so that such a move is measured
// against the old anchors and pivot.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync();
    anchored = v;
    Sync();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Sync();
    aMin = v;
    Sync();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    aMax = v;
    Sync();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    aMin = min;
    aMax = max;
    Sync();
}

void RectTransform::SetPivot(Vector2 v) {
    Sync();
    pivotPoint = v;
    Sync();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Sync();
    size = v;
    Sync();
}

// The rectangle is relative to the pivot. In a parent 200 wide, anchors 0 and 1 with a size of -20
// give a width of 180, and pivot 0.5 puts x at -90.
Rect RectTransform::RectIn(const Rect& parentRect) const {
    const float w = parentRect.width * (aMax.x - aMin.x) + size.x;
    const float h = parentRect.height * (aMax.y - aMin.y) + size.y;
    return {-pivotPoint.x * w, -pivotPoint.y * h, w, h};
}

Rect RectTransform::rect() { return RectIn(SyncWithParent()); }

Vector2 RectTransform::offsetMin() {
    Sync();
    return {anchored.x - size.x * pivotPoint.x, anchored.y - size.y * pivotPoint.y};
}

Vector2 RectTransform::offsetMax() {
    Sync();
    return {anchored.x + size.x * (1 - pivotPoint.x), anchored.y + size.y * (1 - pivotPoint.y)};
}

// Moves the lower-left corner and keeps the upper-right one: raising x by 10 at pivot 0.5 shrinks
// the size by 10 and shifts the anchored position by 5. offsetMin has already synced, so the
// fields are current.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 d = v - offsetMin();
    size -= d;
    anchored += Vector2{d.x * (1 - pivotPoint.x), d.y * (1 - pivotPoint.y)};
    Sync();
}

// The mirror case: the size grows by d and the pivot's share of d goes to the position, which
// holds the lower-left corner still.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 d = v - offsetMax();
    size += d;
    anchored += Vector2{d.x * pivotPoint.x, d.y * pivotPoint.y};
    Sync();
}

// Subtracts the part the anchors already span: a width of 150 in a parent 200 wide with anchors 0
// and 1 stores -50.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float newSize) {
    const Rect parentRect = ParentRect();
    if (axis == RectAxis::Horizontal)
        SetSizeDelta({newSize - parentRect.width * (aMax.x - aMin.x), size.y});
    else
        SetSizeDelta({size.x, newSize - parentRect.height * (aMax.y - aMin.y)});
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() {
    const Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    // Must come before the matrix is read, since computing the corners syncs the Transform.
    auto corners = GetLocalCorners();
    const Matrix4x4& m = transform().localToWorldMatrix();
    for (auto& c : corners) c = m.MultiplyPoint3x4(c);
    return corners;
}

// Inverts only after the world version changes. The reference is to the cached member, so a later
// call can overwrite what it shows.
const Matrix4x4& RectTransform::WorldToLocalMatrix() {
    // World versions are unique across all transforms, so a copied cache never matches.
    const uint64_t v = transform().WorldVersion();
    if (v != inverseVersion) {
        inverse = transform().worldToLocalMatrix();
        inverseVersion = v;
    }
    return inverse;
}

}  // namespace engine
