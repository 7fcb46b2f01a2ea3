#include "engine/ui/core/ui_draw_list.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/widgets/graphic.h"
#include "engine/ui/widgets/mask.h"
#include "engine/ui/core/rect_transform.h"

namespace engine {
namespace {

struct Walker {
    std::vector<UIDrawItem>& out;
    Canvas* canvas;
    int order;
    bool withCorners;

    void Visit(SceneObject& object, CanvasGroup::Effect effect, bool clipped, Rect clip, bool isBatchRoot) {
        if (!object.activeInHierarchy()) return;
        const UiParts& parts = UiComponentCache::Of(object);
        if (!isBatchRoot)
            for (auto* c : parts.canvases)
                if (c->isActiveAndEnabled() && c->overrideSorting) return;  // drawn in its own batch

        const auto& groups = parts.groups;
        for (auto* g : groups)
            if (g->isActiveAndEnabled() && g->ignoreParentGroups) effect = {};
        for (auto* g : groups) {
            if (!g->isActiveAndEnabled()) continue;
            effect.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            effect.interactable = effect.interactable && g->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && g->blocksRaycasts;
        }

        Mask* mask = nullptr;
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
            item.clipped = clipped;
            item.clipRect = clip;
            item.visible = !(mask && !mask->showMaskGraphic);
            out.push_back(item);
        }

        if (mask) {
            if (rt) {
                const auto corners = rt->GetWorldCorners();
                Vector2 lo{corners[0].x, corners[0].y}, hi = lo;
                for (const auto& c : corners) {
                    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
                }
                const Rect own = Rect::MinMax(lo, hi);
                clip = clipped ? Rect::Intersect(clip, own) : own;
                clipped = true;
            }
        }
        for (auto* child : object.transform().Children()) Visit(child->sceneObject(), effect, clipped, clip, false);
    }
};

std::vector<UIDrawItem> BuildUIList(bool withCorners) {
    Canvas::ForceUpdateCanvases();
    std::vector<UIDrawItem> out;
    for (Canvas* canvas : Canvas::DrawOrder()) {
        SceneObject& root = canvas->sceneObject();
        CanvasGroup::Effect inherited;
        if (Transform* p = root.transform().parent()) inherited = CanvasGroup::EffectOn(p->sceneObject());
        Walker walker{out, canvas, canvas->EffectiveSortingOrder(), withCorners};
        walker.Visit(root, inherited, false, {}, true);
    }
    return out;
}

}  // namespace

std::vector<UIDrawItem> BuildUIDrawList() { return BuildUIList(true); }

std::vector<UIDrawItem> BuildUIHitList() { return BuildUIList(false); }

}  // namespace engine
