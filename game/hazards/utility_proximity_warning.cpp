/*
 * Measures how far this object is from the nearest buried line on each update and turns that into
 * a warning level, which drives a blinking beacon and a steady mark. Start must run first, as it
 * collects the lines and records the beacon's scale. Update stores the distance and level before
 * it looks for the beacon, so both can be read even without one. Colours and blink rates are asked
 * of Accessibility at each use instead of being stored.
 */
#include "game/hazards/utility_proximity_warning.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"
#include "game/shell/accessibility.h"

namespace game {

GB_REGISTER_COMPONENT(UtilityProximityWarning);

void UtilityProximityWarning::Start() {
    // The search runs once, so a line created later is not measured; a handle that comes back
    // empty is skipped in Update.
    for (BuriedUtility* utility : engine::FindObjectsOfType<BuriedUtility>()) utilities.emplace_back(utility);
    if (engine::SceneObject* light = beacon.Get()) {
        // Recorded before Update enlarges the beacon, so the danger factor applies to this size
        // and does not build up.
        beaconScale = light->transform().localScale();
        light->SetActive(false);
    }
    if (engine::SceneObject* mark = dangerMark.Get()) mark->SetActive(false);
}

void UtilityProximityWarning::ShowMark(bool shown, const engine::SceneObject& light) {
    engine::SceneObject* mark = dangerMark.Get();
    if (!mark) return;
    if (mark->activeSelf() != shown) mark->SetActive(shown);
    if (!shown) return;
    // Upright over the beacon however the bucket is tipped, and facing the player's view.
    const engine::Camera* camera = engine::Camera::main();
    mark->transform().SetPositionAndRotation(light.transform().position() + engine::Vector3{0, markHeight, 0},
                                             camera ? camera->transform().rotation() : engine::Quaternion::identity());
    const engine::Color colour = ShownColour(UtilityWarningLevel::Danger);
    for (engine::SpriteRenderer* sprite : mark->GetComponentsInChildren<engine::SpriteRenderer>(true))
        if (!(sprite->color == colour)) sprite->color = colour;
}

engine::Color UtilityProximityWarning::ShownColour(UtilityWarningLevel shown) const {
    return shown == UtilityWarningLevel::Danger ? Accessibility::Pick(PaletteRole::Danger, dangerColor)
                                                : Accessibility::Pick(PaletteRole::Caution, closeColor);
}

float UtilityProximityWarning::ShownBlinkRate(UtilityWarningLevel shown) const {
    return Accessibility::BlinkRate(shown == UtilityWarningLevel::Danger ? dangerBlinkRate : closeBlinkRate);
}

void UtilityProximityWarning::Update() {
    if (utilities.empty()) return;
    nearest = 1e9f;
    const engine::Vector3 at = transform().position();
    for (const auto& handle : utilities)
        if (const BuriedUtility* utility = handle.Get()) nearest = std::min(nearest, utility->DistanceTo(at));
    // The smaller range is tested first because it lies inside the larger one: with the default
    // distances, 0.3 is Danger, 0.6 is Close and 1.2 is Clear.
    level = nearest <= dangerDistance ? UtilityWarningLevel::Danger
            : nearest <= warnDistance ? UtilityWarningLevel::Close
                                      : UtilityWarningLevel::Clear;
    engine::SceneObject* light = beacon.Get();
    if (!light) return;
    // This comes before the Clear branch returns, so that leaving danger also hides the mark.
    ShowMark(level == UtilityWarningLevel::Danger, *light);
    if (level == UtilityWarningLevel::Clear) {
        blinkClock = 0.0f;
        if (light->activeSelf()) light->SetActive(false);
        return;
    }
    // On real time, so the warning keeps blinking while the game is paused.
    blinkClock += engine::Time::unscaledDeltaTime;
    // The beacon is lit for the first 60% of each cycle: at 2 blinks per second, a clock of 0.2
    // gives 0.4 and is on, while 0.4 gives 0.8 and is off.
    const bool on = std::fmod(blinkClock * ShownBlinkRate(level), 1.0f) < 0.6f;
    if (light->activeSelf() != on) light->SetActive(on);
    const engine::Vector3 scale = level == UtilityWarningLevel::Danger ? beaconScale * dangerScale : beaconScale;
    if (!(light->transform().localScale() == scale)) light->transform().SetLocalScale(scale);
    const engine::Color colour = ShownColour(level);
    for (engine::MeshRenderer* renderer : light->GetComponentsInChildren<engine::MeshRenderer>(true))
        if (const auto material = renderer->material(); material && !(material->color == colour))
            material->color = colour;
}

}  // namespace game
