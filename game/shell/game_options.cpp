#include "game/shell/game_options.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/base/log.h"
#include "engine/io/player_prefs.h"
#include "game/localization/game_texts.h"
#include "game/localization/text_size.h"
#include "game/shell/control_bindings.h"

namespace game {
namespace {

float* VolumeTarget(std::string_view key) {
    if (key == GameOptions::kMasterVolume) return &engine::AudioListener::masterSetting;
    if (key == GameOptions::kMusicVolume) return &engine::AudioListener::musicSetting;
    if (key == GameOptions::kEffectsVolume) return &engine::AudioListener::effectsSetting;
    return nullptr;
}

}  // namespace

float GameOptions::Volume(std::string_view key) {
    const float stored = engine::PlayerPrefs::GetFloat(key, 1.0f);
    return std::isfinite(stored) ? std::clamp(stored, 0.0f, 1.0f) : 1.0f;
}

void GameOptions::SetVolume(std::string_view key, float value) {
    float* target = VolumeTarget(key);
    if (!target) return;
    value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
    engine::PlayerPrefs::SetFloat(key, value);
    *target = value;
}

int GameOptions::GraphicsQuality() {
    const std::string stored = engine::PlayerPrefs::GetString(kGraphicsQuality, "Auto");
    for (size_t i = 0; i < kQualityNames.size(); ++i)
        if (kQualityNames[i] == stored) return static_cast<int>(i);
    return 3;
}

void GameOptions::SetGraphicsQuality(int index) {
    if (index < 0 || index >= static_cast<int>(kQualityNames.size())) return;
    engine::PlayerPrefs::SetString(kGraphicsQuality, kQualityNames[index]);
    ApplyStored();
}

int GameOptions::RenderScaleIndex() {
    const float stored = engine::PlayerPrefs::GetFloat(kRenderScale, 1.0f);
    for (size_t i = 0; i < kRenderScales.size(); ++i)
        if (std::abs(kRenderScales[i] - stored) < 0.01f) return static_cast<int>(i);
    return 0;
}

void GameOptions::SetRenderScaleIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kRenderScales.size())) return;
    engine::PlayerPrefs::SetFloat(kRenderScale, kRenderScales[index]);
    ApplyStored();
}

bool GameOptions::Switch(std::string_view key) { return engine::PlayerPrefs::GetInt(key, 0) == 1; }

void GameOptions::SetSwitch(std::string_view key, bool on) {
    if (key != kColourSafe && key != kReducedShake && key != kLargeTouchTargets) return;
    engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
    ApplyStored();
}

void GameOptions::ApplyStored() {
    for (std::string_view key : {kMasterVolume, kMusicVolume, kEffectsVolume}) *VolumeTarget(key) = Volume(key);
    ControlBindings::LoadStored();
    GameTexts::SetLanguage(GameTexts::StoredOrSystemLanguage(), false);
    TextSize::Apply(TextSize::Stored());
}

void GameOptions::ResetToDefaults() {
    for (std::string_view key : {kMasterVolume, kMusicVolume, kEffectsVolume, TextSize::kKey, GameTexts::kChoiceKey})
        engine::PlayerPrefs::DeleteKey(key);
    // Written out rather than removed, so whatever reads them sees the default spelled out.
    engine::PlayerPrefs::SetString(kGraphicsQuality, "Auto");
    engine::PlayerPrefs::SetFloat(kRenderScale, 1.0f);
    for (std::string_view key : {kColourSafe, kReducedShake, kLargeTouchTargets}) engine::PlayerPrefs::SetInt(key, 0);
    ControlBindings::ResetToDefaults();
    engine::PlayerPrefs::SetInt("Controls", 0);
    engine::PlayerPrefs::SetInt("ControlsSAEISO", 0);
    ApplyStored();
}

void GameOptions::SaveNow() {
    if (!engine::PlayerPrefs::Save())
        engine::Log::Warning("Settings could not be written now; they are kept and written again on exit");
}

}  // namespace game
