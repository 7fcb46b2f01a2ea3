/*
 * Answers which toolkit components an object has from a table, indexed by a slot stored on the
 * object itself. A change of the shared version empties the table and makes the slots filled
 * before it stale at once. Within one version, an entry is filled again only when a component in
 * it is no longer alive.
 */
#include "engine/ui/core/ui_component_cache.h"

#include <algorithm>
#include <deque>

#include "engine/core/scene_object.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/canvas_scaler.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/aspect_ratio_fitter.h"
#include "engine/ui/widgets/graphic.h"
#include "engine/ui/widgets/mask.h"

namespace engine {
namespace {

// Each object's entry is found through the slot it carries, not a lookup by address; a deque
// keeps entries in place while more are added.
struct Entries {
    uint64_t version = 0;
    std::deque<UiParts> parts;
};

// Allocated once and not deleted, so the table stays usable while other statics are destroyed at
// exit.
Entries& Table() {
    static Entries* entries = new Entries;
    return *entries;
}

template <class T>
void Collect(const SceneObject& object, std::vector<T*>& out, std::vector<Component*>& all) {
    out = object.GetComponents<T>();
    all.insert(all.end(), out.begin(), out.end());
}

// The liveness check in Of looks at p.all alone, so a pointer stored here but left out of it could
// outlive its component unnoticed until the version changed.
void Fill(const SceneObject& object, UiParts& p) {
    p.all.clear();
    p.rectTransform = object.GetComponent<RectTransform>();
    if (p.rectTransform) p.all.push_back(p.rectTransform);
    p.scaler = object.GetComponent<CanvasScaler>();
    if (p.scaler) p.all.push_back(p.scaler);
    Collect(object, p.canvases, p.all);
    Collect(object, p.groups, p.all);
    Collect(object, p.masks, p.all);
    Collect(object, p.graphics, p.all);
    Collect(object, p.fitters, p.all);
}

}  // namespace

const UiParts& UiComponentCache::Of(const SceneObject& object) {
    Entries& t = Table();
    if (t.version != version) {
        t.parts.clear();
        t.version = version;
    }
    SceneObject::CacheSlot& slot = object.uiCacheSlot;
    // A slot stamped with another version holds an index into a table that has been cleared, so it
    // must get a new entry before the index is used.
    const bool inserted = slot.version != version;
    if (inserted) {
        slot.version = version;
        slot.index = static_cast<uint32_t>(t.parts.size());
        t.parts.emplace_back();
    }
    UiParts& p = t.parts[slot.index];
    const uint64_t changes = Object::HierarchyChanges();
    if (inserted || (p.liveAt != changes &&
                     !std::all_of(p.all.begin(), p.all.end(), [](const Component* c) { return c->IsAlive(); })))
        Fill(object, p);
    p.liveAt = changes;
    return p;
}

}  // namespace engine
