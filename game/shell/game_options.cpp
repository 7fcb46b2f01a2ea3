/*
 * Keeps the player's options in PlayerPrefs and carries them into the running engine. Setters
 * store a checked value and then apply it, while ApplyStored pushes the whole set again from
 * storage. The picture has its own route: ApplyGraphics combines run-only overrides, stored values
 * and the level chosen under Auto into one RenderQuality. The GraphicsSystem holds the state of
 * the picture in use, and its end-of-frame call lets Auto change the level later.
 */
#include "game/shell/game_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/io/player_prefs.h"
#include "engine/render/render_quality.h"
#include "engine/time/time.h"
#include "game/localization/game_texts.h"
#include "game/localization/text_size.h"
#include "game/shell/accessibility.h"
#include "game/shell/auto_graphics_quality.h"
#include "game/shell/control_bindings.h"

namespace game {
namespace {

// Null marks a key that is no volume, which SetVolume relies on to refuse it. ApplyStored
// dereferences the result unchecked, so each key it loops over needs a line here.
float* VolumeTarget(std::string_view key) {
    if (key == GameOptions::kMasterVolume) return &engine::AudioListener::masterSetting;
    if (key == GameOptions::kMusicVolume) return &engine::AudioListener::musicSetting;
    if (key == GameOptions::kEffectsVolume) return &engine::AudioListener::effectsSetting;
    return nullptr;
}

// The picture in use; under Auto it hands each frame's real time to the chooser, which may
// step the renderer's level down.
struct GraphicsSystem final : engine::EngineSystem {
    // False until the first ApplyGraphics; ResetToDefaults clears it to force a restart of the
    // chooser.
    bool applied = false;
    GraphicsQuality quality = GraphicsQuality::Auto;
    float renderScale = 1.0f;
    AutoGraphicsQuality chooser;
    // 0 means no listener is registered.
    int sceneListener = 0;
    // An empty override lets the stored value count.
    std::optional<GraphicsQuality> overrideQuality;
    std::optional<float> overrideScale;

    // Starts from the level's preset and puts the scale in use back on top, so a level change
    // under Auto does not undo the player's render scale.
    void UseLevel(engine::QualityLevel level) const {
        engine::RenderQuality q = engine::RenderQuality::ForLevel(level);
        q.renderScale = renderScale;
        engine::RenderQuality::SetCurrent(q);
    }
    void OnFrameEnd() override {
        if (!applied || quality != GraphicsQuality::Auto) return;
        // Registered once, on the first frame under Auto. The listener stays when the player picks
        // a fixed quality, which is why it checks the quality again itself.
        if (sceneListener == 0)
            sceneListener = engine::SceneManager::AddSceneLoadedListener([this](engine::Scene&) {
                if (quality == GraphicsQuality::Auto) chooser.SceneLoaded();
            });
        // Unscaled time measures how long the frame really took, even while the game's clock is
        // paused or slowed.
        if (auto level = chooser.FeedFrame(engine::Time::unscaledDeltaTime)) UseLevel(*level);
    }
    // The runtime dropped its scene listeners; a fresh start is watched like a scene load.
    void OnReset() override {
        // With the old number kept, OnFrameEnd would take the dropped listener for a live one and
        // not register again.
        sceneListener = 0;
        chooser.SceneLoaded();
    }
};

GraphicsSystem& Graphics() { return engine::Runtime::InstalledSystem<GraphicsSystem>(); }

// Auto shares High here only to complete the switch; ApplyGraphics asks the chooser for Auto's
// level instead.
engine::QualityLevel LevelOf(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low:
            return engine::QualityLevel::Low;
        case GraphicsQuality::Medium:
            return engine::QualityLevel::Medium;
        case GraphicsQuality::High:
        case GraphicsQuality::Auto:
            break;
    }
    return engine::QualityLevel::High;
}

void ApplyGraphics() {
    GraphicsSystem& g = Graphics();
    const GraphicsQuality quality = g.overrideQuality.value_or(GameOptions::StoredGraphicsQuality());
    const float scale = g.overrideScale.value_or(GameOptions::StoredRenderScale());
    // Compares with the values still in use, so it must run before they are overwritten below, as
    // must the restart test. Going from Auto to Low and back restarts the chooser; changing only
    // the scale from 1 to 0.75 under Auto does not.
    const bool changed = !g.applied || quality != g.quality || scale != g.renderScale;
    // Auto chosen again keeps the level it has stepped down to.
    if (quality == GraphicsQuality::Auto && (!g.applied || g.quality != GraphicsQuality::Auto)) g.chooser.Restart();
    g.applied = true;
    g.quality = quality;
    g.renderScale = scale;
    const engine::QualityLevel level = quality == GraphicsQuality::Auto ? g.chooser.level() : LevelOf(quality);
    g.UseLevel(level);
    // The level has been applied either way; only the log line is left out when nothing changed.
    if (!changed) return;
    char scaleText[16];
    // %g drops trailing zeros, so the log reads 1 or 0.75 and not 1.000000.
    std::snprintf(scaleText, sizeof scaleText, "%g", static_cast<double>(scale));
    engine::Log::Info("Graphics quality " + std::string(GameOptions::GraphicsQualityName(quality)) +
                      (quality == GraphicsQuality::Auto
                           ? " (at " + std::string(engine::QualityLevelName(level)) + " now)"
                           : std::string()) +
                      ", render scale " + scaleText);
}

}  // namespace

std::string_view GameOptions::GraphicsQualityName(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low:
            return "Low";
        case GraphicsQuality::Medium:
            return "Medium";
        case GraphicsQuality::High:
            return "High";
        case GraphicsQuality::Auto:
            break;
    }
    return "Auto";
}

std::optional<GraphicsQuality> GameOptions::ParseGraphicsQuality(std::string_view name) {
    for (GraphicsQuality q :
         {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High, GraphicsQuality::Auto}) {
        const std::string_view known = GraphicsQualityName(q);
        // The sizes are compared first because std::equal reads as many characters from name as
        // known has. "hIGH" matches High, "Hi" fails on length.
        if (known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                // tolower is undefined for negative values, which a plain char can hold, hence the
                // casts.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return q;
    }
    return std::nullopt;
}

GraphicsQuality GameOptions::StoredGraphicsQuality() {
    // A choice never made is normal and reads as Auto without a warning; only unknown text gets as
    // far as the log.
    if (!engine::PlayerPrefs::HasKey(kGraphicsQuality)) return GraphicsQuality::Auto;
    const std::string stored = engine::PlayerPrefs::GetString(kGraphicsQuality, "");
    if (auto quality = ParseGraphicsQuality(stored)) return *quality;
    engine::Log::Warning("Settings: " + std::string(kGraphicsQuality) + " \"" + stored +
                         "\" is not Low, Medium, High or Auto; using Auto");
    return GraphicsQuality::Auto;
}

// While an override for this run is set, the new choice is stored but the override stays in use.
void GameOptions::SetGraphicsQuality(GraphicsQuality quality) {
    engine::PlayerPrefs::SetString(kGraphicsQuality, GraphicsQualityName(quality));
    ApplyGraphics();
}

float GameOptions::StoredRenderScale() {
    return engine::RenderQuality::ClampRenderScale(engine::PlayerPrefs::GetFloat(kRenderScale, 1.0f));
}

void GameOptions::SetRenderScale(float scale) {
    engine::PlayerPrefs::SetFloat(kRenderScale, engine::RenderQuality::ClampRenderScale(scale));
    ApplyGraphics();
}

void GameOptions::OverrideGraphicsForThisRun(std::optional<GraphicsQuality> quality, std::optional<float> renderScale) {
    GraphicsSystem& g = Graphics();
    // Both overrides are replaced on each call, so passing nullopt also removes one set earlier.
    g.overrideQuality = quality;
    g.overrideScale =
        renderScale ? std::optional<float>(engine::RenderQuality::ClampRenderScale(*renderScale)) : std::nullopt;
    ApplyGraphics();
}

float GameOptions::Volume(std::string_view key) {
    const float stored = engine::PlayerPrefs::GetFloat(key, 1.0f);
    // The finite check is needed because clamp lets NaN through. A stored 1.7 reads as 1, -0.2 as
    // 0, and NaN or infinity as full volume.
    return std::isfinite(stored) ? std::clamp(stored, 0.0f, 1.0f) : 1.0f;
}

void GameOptions::SetVolume(std::string_view key, float value) {
    float* target = VolumeTarget(key);
    // Leaves before anything is stored, so an unknown key cannot write a stray setting.
    if (!target) return;
    value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
    engine::PlayerPrefs::SetFloat(key, value);
    *target = value;
}

int GameOptions::GraphicsQualityIndex() { return static_cast<int>(StoredGraphicsQuality()); }

void GameOptions::SetGraphicsQualityIndex(int index) {
    // The cast does not check its value, so an index outside 0 to 3 is dropped first.
    if (index < 0 || index >= static_cast<int>(kQualityNames.size())) return;
    SetGraphicsQuality(static_cast<game::GraphicsQuality>(index));
}

int GameOptions::RenderScaleIndex() {
    // The steps lie 0.25 apart, so a tolerance of 0.01 can match one of them at most.
    const float stored = StoredRenderScale();
    for (size_t i = 0; i < kRenderScales.size(); ++i)
        if (std::abs(kRenderScales[i] - stored) < 0.01f) return static_cast<int>(i);
    return 0;
}

void GameOptions::SetRenderScaleIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kRenderScales.size())) return;
    SetRenderScale(kRenderScales[index]);
}

// Only a stored 1 counts as on; a missing key or another number reads as off.
bool GameOptions::Switch(std::string_view key) { return engine::PlayerPrefs::GetInt(key, 0) == 1; }

void GameOptions::SetSwitch(std::string_view key, bool on) {
    // Accepts just the three switches, so a wrong key cannot overwrite another setting with 0 or
    // 1.
    if (key != kColourSafe && key != kReducedShake && key != kLargeTouchTargets) return;
    engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
    ApplyStored();
}

void GameOptions::ApplyStored() {
    for (std::string_view key : {kMasterVolume, kMusicVolume, kEffectsVolume}) *VolumeTarget(key) = Volume(key);
    ControlBindings::LoadStored();
    GameTexts::SetLanguage(GameTexts::StoredOrSystemLanguage(), false);
    TextSize::Apply(TextSize::Stored());
    Accessibility::Apply();
    ApplyGraphics();
}

void GameOptions::ResetToDefaults() {
    // Deleting the keys, rather than writing defaults, lets each getter fall back to its own
    // default.
    for (std::string_view key : {kMasterVolume, kMusicVolume, kEffectsVolume, TextSize::kKey, GameTexts::kChoiceKey,
                                 kGraphicsQuality, kRenderScale})
        engine::PlayerPrefs::DeleteKey(key);
    ControlBindings::ResetToDefaults();
    engine::PlayerPrefs::SetInt("Controls", 0);
    engine::PlayerPrefs::SetInt("ControlsSAEISO", 0);
    Accessibility::DeleteStored();
    // Auto starts over at High.
    Graphics().applied = false;
    // Deleting keys does not change the running game; this carries the defaults into it. With
    // applied cleared, the chooser restarts even if Auto was already in use. Overrides for this
    // run stay in force.
    ApplyStored();
}

void GameOptions::SaveNow() {
    if (!engine::PlayerPrefs::Save())
        engine::Log::Warning("Settings could not be written now; they are kept and written again on exit");
}

}  // namespace game
