/*
 * Finds how faded and how responsive an object is by walking from it to the top and combining each
 * enabled group on the way.
 */
#include "engine/ui/core/canvas_group.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"

namespace engine {

GB_REGISTER_COMPONENT(CanvasGroup);

CanvasGroup::Effect CanvasGroup::EffectOn(const SceneObject& object) {
    Effect e;
    for (const SceneObject* o = &object; o;) {
        bool stop = false;
        for (auto* g : UiComponentCache::Of(*o).groups) {
            if (!g->isActiveAndEnabled()) continue;
            e.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
            // Takes effect only after all groups on this object are combined. Alphas 0.5 and 0.8
            // give 0.4.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
        Transform* p = o->transform().parent();
        o = p ? &p->sceneObject() : nullptr;
    }
    return e;
}

}  // namespace engine
