/*
 * Turns a lock flag into the look of a level button and its lock image, either of which may be
 * null.
 */
#include "game/shell/level_lock_look.h"

#include "engine/core/scene_object.h"

namespace game {

engine::Image* ButtonImage(const engine::Selectable& button) {
    if (auto* image = dynamic_cast<engine::Image*>(button.targetGraphic.Get())) return image;
    return button.GetComponent<engine::Image>();
}

void ApplyLevelLock(engine::Selectable* button, engine::Image* lockImage, bool locked) {
    engine::Color colour = engine::Color::white();
    if (button) {
        button->interactable = !locked;
        if (engine::Image* image = ButtonImage(*button)) {
            image->color.a = locked ? 0.5f : 1.0f;
            colour = image->color;
        }
    }
    if (!lockImage) return;
    if (locked) {
        // Needed when no button image was found: colour is then still opaque white, and the lock
        // must show at half alpha all the same.
        colour.a = 0.5f;
        lockImage->color = colour;
    }
    lockImage->sceneObject().SetActive(locked);
}

}  // namespace game
