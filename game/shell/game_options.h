#pragma once
#include <array>
#include <string_view>

namespace game {

// The player's options kept in the stored settings, and applying them to the running game.
// Volumes are floats 0..1 ("MasterVolume", "MusicVolume", "EffectsVolume", default 1); the
// language ("LanguageChoice") and the text size ("TextSize") are kept by GameTexts and
// TextSize; the control scheme by "Controls" and "ControlsSAEISO"; the bindings and stick tuning
// by ControlBindings. Graphics and accessibility choices are only stored here, for the renderer
// and the camera to read: "GraphicsQuality" ("Low", "Medium", "High", "Auto"; default "Auto"),
// "RenderScale" (1, 0.75 or 0.5; default 1), and the switches "ColourSafe", "ReducedShake" and
// "LargeTouchTargets" (0/1, default 0).
class GameOptions {
public:
    static constexpr std::string_view kMasterVolume = "MasterVolume";
    static constexpr std::string_view kMusicVolume = "MusicVolume";
    static constexpr std::string_view kEffectsVolume = "EffectsVolume";
    static constexpr std::string_view kGraphicsQuality = "GraphicsQuality";
    static constexpr std::string_view kRenderScale = "RenderScale";
    static constexpr std::string_view kColourSafe = "ColourSafe";
    static constexpr std::string_view kReducedShake = "ReducedShake";
    static constexpr std::string_view kLargeTouchTargets = "LargeTouchTargets";
    static constexpr std::array<std::string_view, 4> kQualityNames{"Low", "Medium", "High", "Auto"};
    static constexpr std::array<float, 3> kRenderScales{1.0f, 0.75f, 0.5f};

    // The stored quality as an index of kQualityNames (3, Auto, when absent or unknown).
    static int GraphicsQuality();
    static void SetGraphicsQuality(int index);
    // The stored render scale as an index of kRenderScales (0, full size, when absent or unknown).
    static int RenderScaleIndex();
    static void SetRenderScaleIndex(int index);
    // An accessibility switch (kColourSafe, kReducedShake, kLargeTouchTargets).
    static bool Switch(std::string_view key);
    static void SetSwitch(std::string_view key, bool on);

    // Applies every stored option (volumes, language, text size, bindings).
    static void ApplyStored();
    static float Volume(std::string_view key);
    // Stores a volume (clamped to 0..1) and applies it at once.
    static void SetVolume(std::string_view key, float value);
    // Every option back to its default: full volumes, the system's language, normal text, the
    // Simple scheme with the SAE pattern, the default bindings and tuning, Auto quality at full
    // render scale, every accessibility switch off. Applied at once.
    static void ResetToDefaults();
    // Writes the settings now, so a choice holds even if the game is closed abruptly.
    static void SaveNow();
};

}  // namespace game
