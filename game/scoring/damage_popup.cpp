/*
 * Turns a reported hit into a label that rises and fades. OnDamage works out the text and the
 * starting point, then hands the point to the Show coroutine, which moves and fades the label
 * frame by frame. Awake has to save the label's colour first, because Show overwrites it.
 */
#include "game/scoring/damage_popup.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/component_registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/core/rect_transform.h"
#include "game/localization/shown_text.h"
#include "game/shell/accessibility.h"

namespace game {

GB_REGISTER_COMPONENT(DamagePopup);

void DamagePopup::Awake() {
    ScoreManager::AddDamageListener(this);
    if (engine::Text* text = label.Get()) {
        ownColour = text->color;
        text->sceneObject().SetActive(false);
    }
}

void DamagePopup::OnDamage(const DamageHit& hit) {
    engine::Text* text = label.Get();
    engine::RectTransform* canvas = engine::RectTransform::Of(*this);
    if (!text || !canvas) return;
    const engine::Rect area = canvas->rect();
    // Camera points are in pixels, so they are scaled to canvas units: a canvas 1920 wide on a
    // 960-pixel screen gives 2 units per pixel.
    const float perPixel = engine::Screen::width > 0 ? area.width / static_cast<float>(engine::Screen::width) : 1.0f;
    engine::Vector2 at{area.width * 0.5f, area.height * 0.6f};
    if (const engine::Camera* camera = engine::Camera::main(); camera && hit.hasPoint) {
        const engine::Vector3 screen = camera->WorldToScreenPoint(hit.point);
        // Behind the camera the point has no place on screen; the centre will do.
        if (screen.z > 0.0f) at = {screen.x * perPixel, screen.y * perPixel};
    }
    // Kept clear of the screen's edges, so the whole label shows.
    const engine::Rect own = engine::RectTransform::Of(*text)->rect();
    at.x = std::clamp(at.x, own.width * 0.5f, std::max(own.width * 0.5f, area.width - own.width * 0.5f));
    // The rise is taken off the upper bound so the label still fits at its highest point.
    // std::clamp needs low <= high, which std::max ensures on a canvas too small for the label.
    at.y = std::clamp(at.y, own.height, std::max(own.height, area.height - own.height - rise));
    char line[64];
    // The returned text serves as the format, so a translation must keep %g before %d to match the
    // arguments.
    std::snprintf(line, sizeof line, ShownText("OUCH!  %g / %d"), static_cast<double>(hit.total), hit.limit);
    text->text = line;
    // Two running Show routines would fight over the one label, so a new hit replaces the old
    // pop-up.
    StopRoutine(showing);
    showing = StartRoutine(Show(at));
}

engine::Routine DamagePopup::Show(engine::Vector2 at) {
    engine::Text* text = label.Get();
    if (!text) co_return;
    engine::RectTransform* rect = engine::RectTransform::Of(*text);
    text->sceneObject().SetActive(true);
    engine::Color colour = Accessibility::Pick(PaletteRole::Warning, ownColour);
    for (float t = 0.0f; t < duration; t += engine::Time::deltaTime) {
        const float share = t / duration;
        rect->SetAnchoredPosition({at.x, at.y + rise * share});
        // Opaque for the first 60% of the time, then linear to nothing: at share 0.8, alpha is 1 -
        // 0.2 / 0.4 = 0.5.
        colour.a = share < 0.6f ? 1.0f : 1.0f - (share - 0.6f) / 0.4f;
        text->color = colour;
        co_await engine::NextFrame();
        // The label can vanish during the wait, which would leave text and rect dangling.
        if (!label) co_return;
    }
    colour.a = 1.0f;
    text->color = colour;
    text->sceneObject().SetActive(false);
}

}  // namespace game
