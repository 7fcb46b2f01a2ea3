#pragma once
#include <string_view>

#include "engine/core/field_visitor.h"
#include "engine/math/vector.h"

namespace game {

// What a colour tells the player, for the colour-safe palette. Each role has the look the
// content gives it and a colour-safe one (blue, orange and yellow against dark or light, safe
// for red-green colour blindness).
GB_ENUM(PaletteRole, StarEarned, StarUnearned, Caution, Danger, Calm, Warning, Zone, Marker, Locate)

// The accessibility options kept in the stored settings (ints 0/1, default 0) and what they
// mean to the game: "ColourSafe" (the colour-safe palette), "ReducedShake" (shakes at a quarter,
// no fast blinking) and "LargeTouchTargets" (touch controls and buttons with a larger hit area).
// The options are read when GameOptions::ApplyStored runs and when a scene starts; in between
// the game sees the values read last.
class Accessibility {
public:
    static constexpr std::string_view kColourSafe = "ColourSafe";
    static constexpr std::string_view kReducedShake = "ReducedShake";
    static constexpr std::string_view kLargeTouchTargets = "LargeTouchTargets";

    // Shakes and camera jolts with ReducedShake on are this share of their full size.
    static constexpr float kReducedShakeScale = 0.25f;
    // Blinks per second nothing exceeds with ReducedShake on.
    static constexpr float kReducedBlinkRate = 3.0f;
    // How much wider and taller a large touch target is: 1.2 x 1.2 = 1.44 times its area.
    static constexpr float kLargeTouchScale = 1.2f;

    static bool ColourSafe();
    static bool ReducedShake();
    static bool LargeTouchTargets();

    // 1, or kReducedShakeScale with ReducedShake on.
    static float ShakeScale();
    // A blink rate (per second) as the options allow it.
    static float BlinkRate(float rate);
    // 1, or kLargeTouchScale with LargeTouchTargets on.
    static float TouchTargetScale();

    // The colour to show for a role: normal (the content's own look) or, with ColourSafe on,
    // the palette's colour for it. The palette keeps normal's alpha (a see-through Zone is at
    // least 0.6 opaque).
    static engine::Color Pick(PaletteRole role, engine::Color normal);
    // The palette's colour for a role, whatever the option.
    static engine::Color SafeColour(PaletteRole role);

    // Reads the options again and applies them to the running scene: the tinted UI and marker
    // materials, the large touch targets. GameOptions::ApplyStored and every scene load call it.
    static void Apply();
    // Deletes the three settings (all off); the caller applies.
    static void DeleteStored();
};

}  // namespace game
