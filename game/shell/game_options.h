#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace game {

// The player's choice of picture: one of the renderer's levels, or Auto, which starts at High
// and steps down while frames run long (AutoGraphicsQuality).
enum class GraphicsQuality { Low, Medium, High, Auto };

// The player's options kept in the stored settings, and applying them to the running game.
// Volumes are floats 0..1 ("MasterVolume", "MusicVolume", "EffectsVolume", default 1); the
// language ("LanguageChoice") and the text size ("TextSize") are kept by GameTexts and
// TextSize; the control scheme by "Controls" and "ControlsSAEISO"; the bindings and stick tuning
// by ControlBindings; the accessibility options ("ColourSafe", "ReducedShake",
// "LargeTouchTargets", 0/1, default 0) by Accessibility; the picture by "GraphicsQuality" ("Low",
// "Medium", "High" or "Auto", default "Auto") and "RenderScale" (the share of the window's size
// the 3D scene is drawn at: 1, 0.75 or 0.5, default 1).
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

    // The Options screen's rows: the stored quality as an index of kQualityNames (the order of
    // GraphicsQuality), the render scale as an index of kRenderScales (0 when unknown).
    static int GraphicsQualityIndex();
    static void SetGraphicsQualityIndex(int index);
    static int RenderScaleIndex();
    static void SetRenderScaleIndex(int index);
    // An accessibility switch (kColourSafe, kReducedShake, kLargeTouchTargets).
    static bool Switch(std::string_view key);
    static void SetSwitch(std::string_view key, bool on);

    // Applies every stored option (volumes, language, text size, bindings, accessibility, the picture).
    static void ApplyStored();
    static float Volume(std::string_view key);
    // Stores a volume (clamped to 0..1) and applies it at once.
    static void SetVolume(std::string_view key, float value);
    // The stored graphics quality; a value that is none of the four logs a warning and reads as Auto.
    static GraphicsQuality StoredGraphicsQuality();
    // Stores the graphics quality and applies it at once.
    static void SetGraphicsQuality(GraphicsQuality quality);
    // The stored render scale, at the nearest allowed step (1, 0.75, 0.5).
    static float StoredRenderScale();
    // Stores the render scale (at the nearest allowed step) and applies it at once.
    static void SetRenderScale(float scale);
    // For this run only (the command line): the quality and render scale given here are used
    // in place of the stored ones, which stay as they are. nullopt leaves the stored value.
    static void OverrideGraphicsForThisRun(std::optional<GraphicsQuality> quality, std::optional<float> renderScale);
    // "Low", "Medium", "High", "Auto".
    static std::string_view GraphicsQualityName(GraphicsQuality quality);
    // A quality by its name, any letter case; nullopt for anything else.
    static std::optional<GraphicsQuality> ParseGraphicsQuality(std::string_view name);
    // Every option back to its default: full volumes, the system's language, normal text, the
    // TextSize; the control scheme by "Controls" and "ControlsSAEISO"; the bindings and stick tuning
    // by ControlBindings; the accessibility options ("ColourSafe", "ReducedShake",
    // "LargeTouchTargets", 0/1, default 0) by Accessibility; the picture by "GraphicsQuality" ("Low",
    // "Medium", "High" or "Auto", default "Auto") and "RenderScale" (the share of the window's size
    // the 3D scene is drawn at: 1, 0.75 or 0.5, default 1).
    static void ResetToDefaults();
    // Writes the settings now, so a choice holds even if the game is closed abruptly.
    static void SaveNow();
};

}  // namespace game
