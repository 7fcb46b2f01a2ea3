#include "game/shell/options_screen.h"

#include "engine/core/component_registry.h"
#include "engine/io/player_prefs.h"
#include "game/localization/game_texts.h"
#include "game/localization/text_size.h"
#include "game/shell/audio_manager.h"
#include "game/shell/game_options.h"

namespace game {
namespace {

void Highlight(const std::vector<engine::Handle<engine::Image>>& buttons, int chosen, engine::Color on,
               engine::Color off) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::Image* image = buttons[i].Get();
        if (!image) continue;
        const bool picked = static_cast<int>(i) == chosen;
        image->color = picked ? on : off;
        // The tick beside the chosen one: the choice reads without colour too.
        if (engine::Transform* tick = image->transform().Find("Tick")) tick->sceneObject().SetActive(picked);
    }
}

void ClickSound() {
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
}

}  // namespace

GB_REGISTER_COMPONENT(OptionsScreen);

void OptionsScreen::Start() { Refresh(); }

void OptionsScreen::Show() {
    if (engine::SceneObject* s = screen.Get()) s->SetActive(true);
    Refresh();
    ClickSound();
}

void OptionsScreen::Hide() {
    if (engine::SceneObject* s = screen.Get()) s->SetActive(false);
    GameOptions::SaveNow();
    ClickSound();
}

void OptionsScreen::SetLanguage(int language) {
    if (language != 0 && language != 1) return;
    GameTexts::SetLanguage(static_cast<GameTexts::Language>(language));
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::SetTextSize(int step) {
    if (step < 0 || step > 2) return;
    TextSize::Set(static_cast<TextSize::Step>(step));
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::SetControls(int controls) {
    if (controls < 0 || controls > 3) return;
    engine::PlayerPrefs::SetInt(controls < 2 ? "Controls" : "ControlsSAEISO", controls % 2);
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::SetMasterVolume(float value) { GameOptions::SetVolume(GameOptions::kMasterVolume, value); }
void OptionsScreen::SetMusicVolume(float value) { GameOptions::SetVolume(GameOptions::kMusicVolume, value); }
void OptionsScreen::SetEffectsVolume(float value) { GameOptions::SetVolume(GameOptions::kEffectsVolume, value); }

void OptionsScreen::ResetDefaults() {
    GameOptions::ResetToDefaults();
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::Refresh() {
    Highlight(languageButtons, static_cast<int>(GameTexts::Current()), chosenColor, otherColor);
    Highlight(textSizeButtons, static_cast<int>(TextSize::Stored()), chosenColor, otherColor);
    Highlight(schemeButtons, engine::PlayerPrefs::GetInt("Controls", 0) != 0 ? 1 : 0, chosenColor, otherColor);
    Highlight(patternButtons, engine::PlayerPrefs::GetInt("ControlsSAEISO", 0) != 0 ? 1 : 0, chosenColor, otherColor);
    if (engine::Slider* s = masterSlider.Get())
        s->SetValueWithoutNotify(GameOptions::Volume(GameOptions::kMasterVolume));
    if (engine::Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(GameOptions::Volume(GameOptions::kMusicVolume));
    if (engine::Slider* s = effectsSlider.Get())
        s->SetValueWithoutNotify(GameOptions::Volume(GameOptions::kEffectsVolume));
}

}  // namespace game
