/*
 * Keeps the enabled canvases in one shared list, places the roots over the screen and lays out the
 * objects below them from parent to child. Placement has to come before the layout, because the
 * children's rectangles follow from the root's size. DrawOrder filters and sorts the same list.
 * Both passes ask IsRootCanvas, which remembers its walk up the ancestors and repeats it once the
 * component cache's version or the chain of parents has changed.
 */
#include "engine/ui/core/canvas.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/core/canvas_scaler.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/widgets/aspect_ratio_fitter.h"

namespace engine {

GB_REGISTER_COMPONENT(Canvas);

namespace {

int nextCreation = 0;

std::vector<Handle<Canvas>>& Enabled() {
    static std::vector<Handle<Canvas>> canvases;
    return canvases;
}

}  // namespace

void Canvas::Awake() {
    creation = ++nextCreation;
    // UpdateRootPlacement stores the canvas size in a rect transform, so the object needs one.
    if (!sceneObject().GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
    EventSystem::Ensure();
}

void Canvas::OnEnable() {
    auto& list = Enabled();
    std::erase_if(list, [](const Handle<Canvas>& h) { return !h; });
    // A second entry would lay the canvas out twice and list it twice in DrawOrder.
    if (std::find(list.begin(), list.end(), Handle<Canvas>(this)) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
    std::erase_if(Enabled(), [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
}

void Canvas::LayoutTree(SceneObject& object, const Rect* parentRect) {
    // An inactive object ends the walk here, so its whole subtree keeps its last layout.
    if (!object.activeInHierarchy()) return;
    // Children below an object without a rect transform have no parent rectangle.
    Rect own{};
    const UiParts& parts = UiComponentCache::Of(object);
    if (RectTransform* rt = parts.rectTransform) {
        const bool fitted = std::any_of(parts.fitters.begin(), parts.fitters.end(),
                                        [](AspectRatioFitter* f) { return f->isActiveAndEnabled(); });
        if (fitted) {
            // Applying reads the layout, which may refresh this entry: keep the list.
            const std::vector<AspectRatioFitter*> fitters = parts.fitters;
            for (auto* fitter : fitters)
                if (fitter->isActiveAndEnabled()) fitter->Apply();
        }
        // Computed after the fitters, so the children receive a rectangle that includes what they
        // changed.
        own = rt->RectIn(rt->SyncWith(parentRect));
    }
    for (auto* child : object.transform().Children()) LayoutTree(child->sceneObject(), &own);
}

bool Canvas::IsRootCanvas() const {
    RootCheck& rc = rootCheck;
    // The version is compared first: while it is unchanged the canvas in above has not been freed,
    // so the raw pointer may be asked whether it lives. The chain's pointers are only compared,
    // never followed.
    if (rc.version == UiComponentCache::Version() && (!rc.above || rc.above->IsAlive())) {
        const Transform* p = transform().parent();
        bool same = true;
        for (const Transform* t : rc.chain) {
            if (p != t) {
                same = false;
                break;
            }
            p = p->parent();
        }
        // Walked to the top last time: nothing may have been put above it since.
        if (same && (rc.above || !p)) return !rc.above;
    }
    rc.chain.clear();
    rc.above = nullptr;
    for (const Transform* p = transform().parent(); p; p = p->parent()) {
        rc.chain.push_back(p);
        if (Canvas* c = UiComponentCache::Of(p->sceneObject()).canvas()) {
            rc.above = c;
            break;
        }
    }
    rc.version = UiComponentCache::Version();
    return !rc.above;
}

// Walks to the very top and keeps the last canvas met, so with A above B above C, C returns A and
// not B.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* c = UiComponentCache::Of(p->sceneObject()).canvas()) root = c;
    return root;
}

// A nested canvas with order 5 under a root with order 2 draws at 2, or at 5 once overrideSorting
// is set.
int Canvas::EffectiveSortingOrder() {
    if (IsRootCanvas() || overrideSorting) return sortingOrder;
    return rootCanvas()->sortingOrder;
}

Rect Canvas::pixelRect() { return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}; }

Canvas* Canvas::Of(const SceneObject& object) {
    for (const SceneObject* o = &object; o;) {
        for (auto* c : UiComponentCache::Of(*o).canvases)
            if (c->isActiveAndEnabled()) return c;
        Transform* p = o->transform().parent();
        o = p ? &p->sceneObject() : nullptr;
    }
    return nullptr;
}

void Canvas::UpdateRootPlacement() {
    if (!IsRootCanvas()) return;
    const float w = static_cast<float>(std::max(1, Screen::width));
    const float h = static_cast<float>(std::max(1, Screen::height));
    const UiParts& parts = UiComponentCache::Of(sceneObject());
    if (auto* scaler = parts.scaler; scaler && scaler->isActiveAndEnabled())
        scaleFactor = scaler->ComputeScaleFactor(w, h);
    // A factor of zero or less would break the divisions below, so it counts as 1.
    const float s = scaleFactor > 0 ? scaleFactor : 1.0f;

    RectTransform* rt = parts.rectTransform;
    if (rt) {
        // Written straight to the fields because the setters sync, and SyncWith calls this method
        // for a root canvas. Equal anchors make the size independent of any parent rectangle:
        // 1920x1080 at factor 1.5 gives 1280x720 units.
        rt->aMin = rt->aMax = Vector2{0, 0};
        rt->pivotPoint = {0.5f, 0.5f};
        rt->anchored = {};
        rt->size = {w / s, h / s};
    }
    Transform& t = transform();
    const Vector3 centre{w * 0.5f, h * 0.5f, 0};
    // The transform is written only when it is off by more than a tolerance, so repeated calls
    // leave a placed canvas untouched.
    if (Vector3::Distance(t.position(), centre) > 1e-4f) t.SetPosition(centre);
    if (Quaternion::Angle(t.rotation(), Quaternion::identity()) > 1e-3f) t.SetRotation(Quaternion::identity());
    Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3::one();
    auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.0f; };
    // Divides out the parent's scale so that the world scale comes to s: factor 1.5 under a parent
    // scaled by 2 needs a local scale of 0.75.
    const Vector3 wanted{s / safe(parentScale.x), s / safe(parentScale.y), s / safe(parentScale.z)};
    if (Vector3::Distance(t.localScale(), wanted) > 1e-6f) t.SetLocalScale(wanted);
}

void Canvas::ForceUpdateCanvases() {
    // Iterates over a copy, so a canvas enabled or disabled during the layout cannot invalidate
    // the loop; each handle is checked again when its turn comes.
    auto list = Enabled();
    for (auto& h : list) {
        Canvas* c = h.Get();
        if (!c || !c->isActiveAndEnabled() || !c->IsRootCanvas()) continue;
        c->UpdateRootPlacement();
        LayoutTree(c->sceneObject(), nullptr);
    }
}

std::vector<Canvas*> Canvas::DrawOrder() {
    std::vector<Canvas*> out;
    for (auto& h : Enabled()) {
        Canvas* c = h.Get();
        if (c && c->isActiveAndEnabled() && (c->overrideSorting || c->IsRootCanvas())) out.push_back(c);
    }
    // Orders 1, 0, 1 for canvases created first, second and third give second, first, third.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        const int oa = a->EffectiveSortingOrder(), ob = b->EffectiveSortingOrder();
        if (oa != ob) return oa < ob;
        return a->creation < b->creation;
    });
    return out;
}

}  // namespace engine
