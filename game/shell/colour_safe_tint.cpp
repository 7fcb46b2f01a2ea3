/*
 * Records the colour of each graphic on its object at Awake, and recolours them at Start and on
 * later Apply calls.
 */
#include "game/shell/colour_safe_tint.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace game {

GB_REGISTER_COMPONENT(ColourSafeTint);

void ColourSafeTint::Awake() {
    tinted.clear();
    for (engine::Graphic* graphic : sceneObject().GetComponents<engine::Graphic>())
        tinted.push_back({engine::Handle<engine::Graphic>(graphic), graphic->color});
}

void ColourSafeTint::Start() { Apply(); }

void ColourSafeTint::Apply() {
    for (const Tinted& entry : tinted) {
        engine::Graphic* graphic = entry.graphic.Get();
        if (!graphic) continue;
        // Picks from the recorded colour, not the current one, so repeated calls do not build on
        // an earlier tint.
        engine::Color colour = Accessibility::Pick(role, entry.own);
        colour.a = graphic->color.a;
        if (!(graphic->color == colour)) graphic->color = colour;
    }
}

}  // namespace game
