#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/hazards/buried_utility.h"

namespace game {

// The bucket's warning light for buried lines: while the bucket (this object's position) is
// within warnDistance of a BuriedUtility the beacon blinks, faster, larger and in dangerColor
// within dangerDistance, so the two states differ by more than colour; in danger the mark (a
// warning sign) also stands steadily over the beacon, turned to the camera. With ColourSafe on
// the colours are the palette's; with ReducedShake on neither blinks faster than the options
// allow. A level without buried lines never lights it.
GB_ENUM(UtilityWarningLevel, Clear, Close, Danger)

class UtilityProximityWarning : public engine::Component {
    GB_COMPONENT(UtilityProximityWarning, engine::Component)
public:
    // Shown while warning, blinking; its renderers take the level's colour.
    engine::Handle<engine::SceneObject> beacon;
    float warnDistance = 0.9f;
    float dangerDistance = 0.45f;
    // Blinks per second when close and in danger.
    float closeBlinkRate = 2.0f;
    float dangerBlinkRate = 6.0f;
    engine::Color closeColor{1.0f, 0.78f, 0.1f, 1.0f};
    engine::Color dangerColor{1.0f, 0.2f, 0.15f, 1.0f};
    // The beacon's size in danger, as a multiple of its own.
    float dangerScale = 1.6f;
    // Shown in danger only, markHeight metres above the beacon; its sprites take the danger
    // colour. May be empty.
    engine::Handle<engine::SceneObject> dangerMark;
    float markHeight = 0.7f;
    GB_FIELDS(beacon, warnDistance, dangerDistance, closeBlinkRate, dangerBlinkRate, closeColor, dangerColor,
              dangerScale, dangerMark, markHeight)

    void Start() override;
    void Update() override;

    UtilityWarningLevel Level() const { return level; }
    // The colour and blinks per second the beacon shows for a level, as the options are now.
    engine::Color ShownColour(UtilityWarningLevel shown) const;
    float ShownBlinkRate(UtilityWarningLevel shown) const;
    // Metres to the nearest buried line; a large number without one.
    float NearestDistance() const { return nearest; }

private:
    void ShowMark(bool shown, const engine::SceneObject& light);

    std::vector<engine::Handle<BuriedUtility>> utilities;
    UtilityWarningLevel level = UtilityWarningLevel::Clear;
    float nearest = 1e9f;
    float blinkClock = 0.0f;
    engine::Vector3 beaconScale{1, 1, 1};
};

}  // namespace game
