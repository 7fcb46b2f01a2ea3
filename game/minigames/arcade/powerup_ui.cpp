/*
 * Drives one power-up icon from grant to removal: Show runs first, UpdateDial follows with each
 * countdown step, and Hide schedules the object's destruction.
 */
#include "game/minigames/arcade/powerup_ui.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace game {

GB_REGISTER_COMPONENT(PowerupUI);

void PowerupUI::Show(float duration) {
    if (engine::TweenScale* show = showTween.Get()) show->PlayForward();
    if (engine::TweenFill* fill = fillTween.Get()) fill->duration = duration;
}

void PowerupUI::UpdateDial(float value) {
    dialValue = value;
    if (engine::Image* image = dial.Get()) image->SetFillAmount(value);
}

void PowerupUI::Hide() {
    // Stays zero without a show tween, as there is no shrinking to wait for.
    float wait = 0.0f;
    if (engine::TweenScale* show = showTween.Get()) {
        show->PlayReverse();
        wait = show->duration;
    }
    engine::Destroy(sceneObject(), wait);
}

}  // namespace game
