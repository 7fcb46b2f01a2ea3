#pragma once
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/core/ui_component_cache.h"

namespace engine {

// Fades, disables or lets pointer rays through a whole UI subtree. Nested groups multiply
// their alpha and combine their flags, up to a group that ignores its parents.
class CanvasGroup : public Component {
    GB_COMPONENT(CanvasGroup, Component)
public:
    float alpha = 1.0f;
    // False makes every button, toggle and slider below ignore the player.
    bool interactable = true;
    // False lets pointer events pass through the elements below to what lies behind them.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    GB_FIELDS(alpha, interactable, blocksRaycasts, ignoreParentGroups)

    // The combined effect of the enabled groups on object and its ancestors.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const SceneObject& object);

private:
    UiComponentCache::Mark uiMark;
};

}  // namespace engine
