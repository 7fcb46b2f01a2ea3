/*
 * Flattens the laid-out canvases into one ordered list of graphics. The walk hands group effects
 * and the clip rectangle down by value, so one branch cannot affect its siblings. Drawing asks for
 * world corners, while hit testing leaves them out and may have the walk note what it read in a
 * basis. HitListStillHolds later compares that basis with the present values to tell whether the
 * list can be kept, so a new input to the walk must be both recorded and compared.
 */
#include "engine/ui/core/ui_draw_list.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/graphic.h"
#include "engine/ui/widgets/mask.h"

namespace engine {
namespace {

// The result is the upright box around the corners, so a turned mask clips to more than its own
// shape: a 100 by 100 square turned by 45 degrees gives a box about 141 wide and high.
Rect MaskRect(RectTransform& rt) {
    const auto corners = rt.GetWorldCorners();
    Vector2 lo{corners[0].x, corners[0].y}, hi = lo;
    for (const auto& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Rect::MinMax(lo, hi);
}

struct Walker {
    std::vector<UIDrawItem>& out;
    Canvas* canvas;
    int order;
    bool withCorners;
    UIHitListBasis* basis = nullptr;

    void Visit(SceneObject& object, CanvasGroup::Effect effect, bool clipped, Rect clip, bool isBatchRoot) {
        if (!object.activeInHierarchy()) return;
        const UiParts& parts = UiComponentCache::Of(object);
        // Recorded before the return for nested canvases and whether or not the component is
        // enabled, so that switching overrideSorting off again is noticed as well.
        if (basis) {
            if (!parts.fitters.empty()) basis->fitted = true;
            for (auto* c : parts.canvases) basis->nested.push_back({c, c->overrideSorting});
            for (auto* g : parts.groups)
                basis->groups.push_back({g, g->alpha, g->interactable, g->blocksRaycasts, g->ignoreParentGroups});
        }
        // The batch root is exempt, or a nested canvas with overrideSorting would return here in
        // its own walk too and never be listed.
        if (!isBatchRoot)
            for (auto* c : parts.canvases)
                if (c->isActiveAndEnabled() && c->overrideSorting) return;  // drawn in its own batch

        const auto& groups = parts.groups;
        // The reset has its own pass before the multiplying, so it drops what came from above but
        // no group on this object. With 0.5 inherited and an ignoring group at 0.8, the alpha is
        // 0.8 and not 0.4.
        for (auto* g : groups)
            if (g->isActiveAndEnabled() && g->ignoreParentGroups) effect = {};
        for (auto* g : groups) {
            if (!g->isActiveAndEnabled()) continue;
            effect.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            effect.interactable = effect.interactable && g->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && g->blocksRaycasts;
        }

        Mask* mask = nullptr;
        // With several enabled masks on one object, the last one decides.
        for (auto* m : parts.masks)
            if (m->isActiveAndEnabled()) mask = m;

        RectTransform* rt = parts.rectTransform;
        for (auto* g : parts.graphics) {
            if (!g->isActiveAndEnabled()) continue;
            if (!rt) continue;
            UIDrawItem item;
            item.graphic = g;
            item.canvas = canvas;
            item.sortingOrder = order;
            if (withCorners)
                item.corners = rt->GetWorldCorners();
            else
                rt->Sync();  // what reading the corners would do, so both lists leave the same layout
            item.groupAlpha = effect.alpha;
            item.groupInteractable = effect.interactable;
            item.groupBlocksRaycasts = effect.blocksRaycasts;
            // This is still the clip from above: the object's own mask is applied after its
            // graphics, so it clips its children but not its own graphic.
            item.clipped = clipped;
            item.clipRect = clip;
            item.visible = !(mask && !mask->showMaskGraphic);
            out.push_back(item);
        }

        if (mask) {
            if (rt) {
                const Rect own = MaskRect(*rt);
                if (basis) basis->masks.push_back({rt, own});
                // Until clipped is set, clip is just a default rectangle, so the first mask
                // replaces it and later ones narrow it. A clip from x = 0 to 100 and a mask from
                // 50 to 200 leave 50 to 100.
                clip = clipped ? Rect::Intersect(clip, own) : own;
                clipped = true;
            }
        }
        for (auto* child : object.transform().Children()) Visit(child->sceneObject(), effect, clipped, clip, false);
    }
};

// Starts at the parent because Visit applies the canvas object's own groups; counting them here
// too would turn an alpha of 0.5 into 0.25.
CanvasGroup::Effect InheritedEffect(Canvas& canvas) {
    if (Transform* p = canvas.transform().parent()) return CanvasGroup::EffectOn(p->sceneObject());
    return {};
}

bool operator==(const CanvasGroup::Effect& a, const CanvasGroup::Effect& b) {
    return a.alpha == b.alpha && a.interactable == b.interactable && a.blocksRaycasts == b.blocksRaycasts;
}

std::vector<UIDrawItem> BuildUIList(bool withCorners, UIHitListBasis* basis) {
    Canvas::ForceUpdateCanvases();
    if (basis) {
        *basis = {};
        basis->screenWidth = Screen::width;
        basis->screenHeight = Screen::height;
    }
    std::vector<UIDrawItem> out;
    for (Canvas* canvas : Canvas::DrawOrder()) {
        SceneObject& root = canvas->sceneObject();
        const CanvasGroup::Effect inherited = InheritedEffect(*canvas);
        const int order = canvas->EffectiveSortingOrder();
        if (basis) basis->roots.push_back({canvas, order, inherited});
        Walker walker{out, canvas, order, withCorners, basis};
        walker.Visit(root, inherited, false, {}, true);
    }
    // Taken last: the layout and the walk above may themselves count as changes.
    if (basis) {
        basis->hierarchy = Object::HierarchyChanges();
        basis->components = UiComponentCache::Version();
    }
    return out;
}

}  // namespace

std::vector<UIDrawItem> BuildUIDrawList() { return BuildUIList(true, nullptr); }

std::vector<UIDrawItem> BuildUIHitList() { return BuildUIList(false, nullptr); }

std::vector<UIDrawItem> BuildUIHitList(UIHitListBasis& basis) { return BuildUIList(false, &basis); }

bool HitListStillHolds(const UIHitListBasis& basis) {
    // The counters are compared first because the checks below follow stored pointers: freeing a
    // toolkit component raises the component version, so a list with a freed canvas, group or
    // rectangle is rejected before that.
    if (basis.fitted || basis.hierarchy != Object::HierarchyChanges() ||
        basis.components != UiComponentCache::Version() || basis.screenWidth != Screen::width ||
        basis.screenHeight != Screen::height)
        return false;
    for (const auto& n : basis.nested)
        if (n.canvas->overrideSorting != n.overrideSorting) return false;
    for (const auto& g : basis.groups) {
        const CanvasGroup& now = *g.group;
        if (now.alpha != g.alpha || now.interactable != g.interactable || now.blocksRaycasts != g.blocksRaycasts ||
            now.ignoreParentGroups != g.ignoreParentGroups)
            return false;
    }
    const std::vector<Canvas*> order = Canvas::DrawOrder();
    if (order.size() != basis.roots.size()) return false;
    // Compared place by place, so the same canvases in another order also count as a change.
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& r = basis.roots[i];
        if (order[i] != r.canvas || order[i]->EffectiveSortingOrder() != r.order ||
            !(InheritedEffect(*order[i]) == r.inherited))
            return false;
    }
    for (const auto& m : basis.masks)
        if (!(MaskRect(*m.rect) == m.own)) return false;
    return true;
}

}  // namespace engine
