#pragma once
#include <string_view>

namespace game {

// The player's options kept in the stored settings, and applying them to the running game.
// Volumes are floats 0..1 ("MasterVolume", "MusicVolume", "EffectsVolume", default 1); the
// language ("LanguageChoice") and the text size ("TextSize") are kept by GameTexts and
// TextSize; the control scheme by "Controls" and "ControlsSAEISO"; the accessibility options
// ("ColourSafe", "ReducedShake", "LargeTouchTargets") by Accessibility.
class GameOptions {
public:
    static constexpr std::string_view kMasterVolume = "MasterVolume";
    static constexpr std::string_view kMusicVolume = "MusicVolume";
    static constexpr std::string_view kEffectsVolume = "EffectsVolume";

    // Applies every stored option (volumes, language, text size, accessibility) at once.
    static void ApplyStored();
    static float Volume(std::string_view key);
    // Stores a volume (clamped to 0..1) and applies it at once.
    static void SetVolume(std::string_view key, float value);
    // Every option back to its default: full volumes, the system's language, normal text, the
    // Simple scheme with the SAE pattern, the accessibility options off. Applied at once.
    static void ResetToDefaults();
    // Writes the settings now, so a choice holds even if the game is closed abruptly.
    static void SaveNow();
};

}  // namespace game
