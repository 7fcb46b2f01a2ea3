#include "game/shell/game_options.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/base/log.h"
#include "engine/io/player_prefs.h"
#include "game/localization/game_texts.h"
#include "game/localization/text_size.h"
#include "game/shell/accessibility.h"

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

void GameOptions::ApplyStored() {
    for (std::string_view key : {kMasterVolume, kMusicVolume, kEffectsVolume}) *VolumeTarget(key) = Volume(key);
    GameTexts::SetLanguage(GameTexts::StoredOrSystemLanguage(), false);
    TextSize::Apply(TextSize::Stored());
    Accessibility::Apply();
}

void GameOptions::ResetToDefaults() {
    for (std::string_view key : {kMasterVolume, kMusicVolume, kEffectsVolume, TextSize::kKey, GameTexts::kChoiceKey})
        engine::PlayerPrefs::DeleteKey(key);
    engine::PlayerPrefs::SetInt("Controls", 0);
    engine::PlayerPrefs::SetInt("ControlsSAEISO", 0);
    Accessibility::DeleteStored();
    ApplyStored();
}

void GameOptions::SaveNow() {
    if (!engine::PlayerPrefs::Save())
        engine::Log::Warning("Settings could not be written now; they are kept and written again on exit");
}

}  // namespace game
