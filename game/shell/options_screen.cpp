/*
 * Turns button and slider calls into stored settings and redraws the screen from what is stored.
 * An accepted button choice is stored, written with GameOptions::SaveNow and shown by Refresh,
 * which reads the settings back instead of using the argument; the slider handlers leave SaveNow
 * to Hide. Rebinding is a small state machine: BeginCapture suspends navigation and sets capture,
 * Update looks for an answer from a later frame on, ShowResult handles the outcome and EndCapture
 * resumes navigation and restores the labels. Changing tab, closing the screen or resetting ends a
 * running wait first.
 */
#include "game/shell/options_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/component_registry.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "engine/time/time.h"
#include "game/localization/game_texts.h"
#include "game/localization/shown_text.h"
#include "game/localization/text_size.h"
#include "game/shell/audio_manager.h"
#include "game/shell/game_options.h"

namespace game {
namespace {

// Colours one group of buttons, where chosen is an index into the list. An index outside it, such
// as -1, leaves the whole group unpicked, which is how a lone switch shows off.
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

// The button face a binding label sits on.
engine::Image* FaceOf(const engine::Handle<engine::Text>& label) {
    // Gives nullptr for an empty label handle or a label without a parent, so callers test the
    // result before they colour it.
    engine::Text* t = label.Get();
    engine::Transform* parent = t ? t->transform().parent() : nullptr;
    return parent ? parent->sceneObject().GetComponent<engine::Image>() : nullptr;
}

void SetLabel(const engine::Handle<engine::Text>& label, const std::string& text) {
    // Writes only a changed text, so Refresh can pass over every label without touching those that
    // already match.
    if (engine::Text* t = label.Get(); t && t->text != text) t->text = text;
}

// The direction as the binding messages name it (an entry of the language table).
const char* DirectionLabel(int direction) {
    // The order must follow MotionDirection, because directions are cast to int to index this
    // table.
    static constexpr const char* kLabels[] = {ShownText("Left stick up"),    ShownText("Left stick down"),
                                              ShownText("Left stick left"),  ShownText("Left stick right"),
                                              ShownText("Right stick up"),   ShownText("Right stick down"),
                                              ShownText("Right stick left"), ShownText("Right stick right")};
    return kLabels[std::clamp(direction, 0, ControlBindings::kDirections - 1)];
}

}  // namespace

GB_REGISTER_COMPONENT(OptionsScreen);

void OptionsScreen::Start() {
    // Uses currentTab and not 0, so a tab picked before Start runs is kept.
    ShowTab(currentTab);
    Refresh();
}

void OptionsScreen::Show() {
    if (engine::SceneObject* s = screen.Get()) s->SetActive(true);
    ShowTab(0);
    Refresh();
    ClickSound();
}

void OptionsScreen::Hide() {
    // Without this the navigation scope would stay suspended after the screen has closed.
    if (IsCapturing()) EndCapture("");
    if (engine::SceneObject* s = screen.Get()) s->SetActive(false);
    // Also covers the sliders, whose handlers do not call SaveNow themselves.
    GameOptions::SaveNow();
    ClickSound();
}

void OptionsScreen::Back() {
    if (IsCapturing()) {
        EndCapture(ShownText("Cancelled."));
        return;
    }
    Hide();
}

bool OptionsScreen::IsShown() const {
    const engine::SceneObject* s = screen.Get();
    return s && s->activeInHierarchy();
}

void OptionsScreen::ShowTab(int tab) {
    // The limit is the number of pages set: with four, 0 to 3 pass. A bad index changes nothing,
    // and even a running wait goes on.
    if (tab < 0 || tab >= static_cast<int>(pages.size())) return;
    // Comes before the message is set below, because EndCapture writes to the same label and would
    // wipe it.
    if (IsCapturing()) EndCapture("");
    currentTab = tab;
    for (size_t i = 0; i < pages.size(); ++i)
        if (engine::SceneObject* page = pages[i].Get()) page->SetActive(static_cast<int>(i) == tab);
    Highlight(tabButtons, tab, chosenColor, tabColor);
    SetLabel(bindingMessage, schemeLocked ? ShownText("The scheme changes from the main menu.") : "");
}

void OptionsScreen::SetLanguage(int language) {
    // Checked before the cast, so only the two known languages reach GameTexts.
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
    // Values 0 and 1 pick the scheme and are turned away while it is locked; 2 and 3 pick the
    // pattern and still go through.
    if (schemeLocked && controls < 2) {
        SetLabel(bindingMessage, ShownText("The scheme changes from the main menu."));
        return;
    }
    // One argument serves two settings, and the remainder is the value stored: 1 puts 1 in
    // "Controls", while 3 puts 1 in "ControlsSAEISO".
    engine::PlayerPrefs::SetInt(controls < 2 ? "Controls" : "ControlsSAEISO", controls % 2);
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::SetMasterVolume(float value) { GameOptions::SetVolume(GameOptions::kMasterVolume, value); }
void OptionsScreen::SetMusicVolume(float value) { GameOptions::SetVolume(GameOptions::kMusicVolume, value); }
void OptionsScreen::SetEffectsVolume(float value) { GameOptions::SetVolume(GameOptions::kEffectsVolume, value); }

void OptionsScreen::SetDeadZone(float percent) {
    // NaN and infinity are dropped here, before they can reach the stored bindings.
    if (!std::isfinite(percent)) return;
    // The slider works in percent and the bindings in fractions: 15 becomes 0.15.
    ControlBindings::SetDeadZone(percent / 100.0f);
    Refresh();
}

void OptionsScreen::SetSensitivity(float factor) {
    if (!std::isfinite(factor)) return;
    // Kept to tenths, so the slider and the label agree.
    ControlBindings::SetSensitivity(std::round(factor * 10.0f) / 10.0f);
    // Moves the slider to the value now stored: 1.26 is rounded to 1.3, and the handle and the
    // label both show that.
    Refresh();
}

void OptionsScreen::ToggleInvert(int axis) {
    if (axis < 0 || axis >= 4) return;
    // Flips the stored state, so the button passes only its axis and needs to know nothing of the
    // present setting.
    ControlBindings::SetInverted(axis, !ControlBindings::Inverted(axis));
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::SetSwapSticks(int on) {
    if (on != 0 && on != 1) return;
    ControlBindings::SetSwapped(on == 1);
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::SetGraphicsQuality(int quality) {
    GameOptions::SetGraphicsQualityIndex(quality);
    GameOptions::SaveNow();
    // Highlights the index GameOptions reports back, which need not be the argument.
    Refresh();
}

void OptionsScreen::SetRenderScale(int scale) {
    GameOptions::SetRenderScaleIndex(scale);
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::SetColourSafe(int on) {
    if (on != 0 && on != 1) return;
    GameOptions::SetSwitch(GameOptions::kColourSafe, on == 1);
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::SetReducedShake(int on) {
    if (on != 0 && on != 1) return;
    GameOptions::SetSwitch(GameOptions::kReducedShake, on == 1);
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::SetLargeTouchTargets(int on) {
    if (on != 0 && on != 1) return;
    GameOptions::SetSwitch(GameOptions::kLargeTouchTargets, on == 1);
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::CaptureKey(int direction) { BeginCapture(Capture::Key, direction); }
void OptionsScreen::CapturePad(int direction) { BeginCapture(Capture::Pad, direction); }

void OptionsScreen::BeginCapture(Capture kind, int direction) {
    if (direction < 0 || direction >= ControlBindings::kDirections) return;
    // Starting a second wait ends the first, which gives the earlier button its label and colour
    // back.
    if (IsCapturing()) EndCapture("");
    // Has to run before the waiting button is marked below, since Refresh rewrites all binding
    // labels and face colours.
    Refresh();
    capture = kind;
    captureDirection = direction;
    // The press that opened the wait (Enter, the gamepad's A) is not taken as the answer.
    captureFrame = engine::Time::frameCount;
    padCapture.Begin();
    // Keeps the menu from reacting to the keys and buttons pressed as an answer; EndCapture lifts
    // it.
    if (engine::NavigationScope* scope = navigation.Get()) scope->SetSuspended(true);
    const auto& labels = kind == Capture::Key ? keyLabels : padLabels;
    // The label list may be shorter than the number of directions. The wait then runs all the
    // same, with only the message to show it.
    if (direction < static_cast<int>(labels.size())) {
        SetLabel(labels[direction], ShownText("Press…"));
        // The waiting button stands out from the rest.
        if (engine::Image* face = FaceOf(labels[direction])) face->color = chosenColor;
    }
    SetLabel(bindingMessage, std::string(DirectionLabel(direction)) + "\n" +
                                 (kind == Capture::Key ? ShownText("Press a key. Esc cancels.")
                                                       : ShownText("Press a button or push a stick. Esc cancels.")));
    ClickSound();
}

void OptionsScreen::EndCapture(const std::string& message) {
    capture = Capture::None;
    if (engine::NavigationScope* scope = navigation.Get()) scope->SetSuspended(false);
    // Replaces "Press…" with the label of the binding now stored and resets the face colour, so a
    // cancelled wait needs no saved copy of either.
    Refresh();
    SetLabel(bindingMessage, message);
}

void OptionsScreen::ShowResult(const ControlBindings::Result& result, bool key) {
    switch (result.outcome) {
        case ControlBindings::Outcome::Bound:
            EndCapture("");
            break;
        case ControlBindings::Outcome::Swapped:
            // Names the direction that took part in the swap, so the player sees which other
            // binding has changed.
            EndCapture(std::string(ShownText("Swapped with")) + "\n" + DirectionLabel(static_cast<int>(result.other)));
            break;
        case ControlBindings::Outcome::Refused:
            // The wait goes on: the player picks another one.
            SetLabel(bindingMessage,
                     key ? ShownText("That key is kept for the menus.\nPress another key. Esc cancels.")
                         : ShownText("That button is kept for the menus.\nPress another one. Esc cancels."));
            // Leaves before the save and the click. As capture is still set, Update keeps looking
            // for another answer.
            return;
    }
    GameOptions::SaveNow();
    ClickSound();
}

void OptionsScreen::Update() {
    // A wait opened in frame 100 takes answers from frame 101 on.
    if (!IsCapturing() || engine::Time::frameCount == captureFrame) return;
    const auto direction = static_cast<MotionDirection>(captureDirection);
    // Esc ends either wait; a gamepad ends a key wait with B and its own wait with Back.
    const bool cancel = engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
                        engine::Input::GetGamepadButtonDown(capture == Capture::Key ? engine::GamepadButton::B
                                                                                    : engine::GamepadButton::Back);
    // Handled before any binding is tried, so the cancelling press is never bound as the answer.
    if (cancel) {
        EndCapture(ShownText("Cancelled."));
        return;
    }
    if (capture == Capture::Key) {
        const engine::KeyCode key = engine::KeyPressedThisFrame();
        // None means no key went down this frame, and the wait simply continues.
        if (key != engine::KeyCode::None) ShowResult(ControlBindings::BindKey(direction, key), true);
        return;
    }
    // An empty result keeps the wait open; only a real input is handed to BindPad.
    if (auto pad = padCapture.Poll()) ShowResult(ControlBindings::BindPad(direction, *pad), false);
}

void OptionsScreen::ResetDefaults() {
    if (IsCapturing()) EndCapture("");
    // Read before the reset, which may overwrite it, and put back before SaveNow so that the kept
    // scheme is what gets written. The pattern in "ControlsSAEISO" is not restored.
    const int scheme = engine::PlayerPrefs::GetInt("Controls", 0);
    GameOptions::ResetToDefaults();
    // Over a level the scheme stays the one its machine was built for.
    if (schemeLocked) engine::PlayerPrefs::SetInt("Controls", scheme);
    GameOptions::SaveNow();
    Refresh();
}

void OptionsScreen::Refresh() {
    // Each index passed below is a position in its button list, so the lists must be filled in the
    // order of the stored values.
    Highlight(languageButtons, static_cast<int>(GameTexts::Current()), chosenColor, otherColor);
    Highlight(textSizeButtons, static_cast<int>(TextSize::Stored()), chosenColor, otherColor);
    // Any stored value other than 0 counts as 1, so an odd number still highlights a button.
    Highlight(schemeButtons, engine::PlayerPrefs::GetInt("Controls", 0) != 0 ? 1 : 0, chosenColor, otherColor);
    // Has to follow the Highlight call above, which would otherwise paint the locked button in
    // otherColor again.
    if (schemeLocked) {
        // The scheme not in use reads as out of reach here; pressing it says where it changes.
        const int chosen = engine::PlayerPrefs::GetInt("Controls", 0) != 0 ? 1 : 0;
        for (size_t i = 0; i < schemeButtons.size(); ++i)
            if (engine::Image* image = schemeButtons[i].Get(); image && static_cast<int>(i) != chosen)
                image->color = lockedColor;
    }
    Highlight(patternButtons, engine::PlayerPrefs::GetInt("ControlsSAEISO", 0) != 0 ? 1 : 0, chosenColor, otherColor);
    Highlight(qualityButtons, GameOptions::GraphicsQualityIndex(), chosenColor, otherColor);
    Highlight(renderScaleButtons, GameOptions::RenderScaleIndex(), chosenColor, otherColor);
    Highlight(colourSafeButtons, GameOptions::Switch(GameOptions::kColourSafe) ? 1 : 0, chosenColor, otherColor);
    Highlight(reducedShakeButtons, GameOptions::Switch(GameOptions::kReducedShake) ? 1 : 0, chosenColor, otherColor);
    Highlight(largeTouchButtons, GameOptions::Switch(GameOptions::kLargeTouchTargets) ? 1 : 0, chosenColor, otherColor);
    Highlight(swapButtons, ControlBindings::Swapped() ? 1 : 0, chosenColor, otherColor);
    // Each switch is a group of one: index 0 picks it when its axis is inverted, and -1 leaves it
    // unpicked.
    for (size_t axis = 0; axis < invertButtons.size(); ++axis)
        Highlight({invertButtons[axis]}, ControlBindings::Inverted(static_cast<int>(axis)) ? 0 : -1, chosenColor,
                  otherColor);
    // Set without notifying, here and for the other sliders: a notification would call the setter
    // again, and the dead zone and sensitivity setters call Refresh themselves.
    if (engine::Slider* s = masterSlider.Get())
        s->SetValueWithoutNotify(GameOptions::Volume(GameOptions::kMasterVolume));
    if (engine::Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(GameOptions::Volume(GameOptions::kMusicVolume));
    if (engine::Slider* s = effectsSlider.Get())
        s->SetValueWithoutNotify(GameOptions::Volume(GameOptions::kEffectsVolume));
    const float deadZone = ControlBindings::DeadZone();
    const float sensitivity = ControlBindings::Sensitivity();
    // Turns the fraction back into whole percent, as the label does: 0.15 gives 15 on both,
    // whatever the float error.
    if (engine::Slider* s = deadZoneSlider.Get()) s->SetValueWithoutNotify(std::round(deadZone * 100.0f));
    if (engine::Slider* s = sensitivitySlider.Get()) s->SetValueWithoutNotify(sensitivity);
    char text[32];
    // The size limit makes snprintf cut a long text instead of writing past the buffer.
    std::snprintf(text, sizeof text, "%d %%", static_cast<int>(std::lround(deadZone * 100.0f)));
    SetLabel(deadZoneValue, text);
    std::snprintf(text, sizeof text, "%.1f×", sensitivity);
    SetLabel(sensitivityValue, text);
    for (int i = 0; i < ControlBindings::kDirections; ++i) {
        const auto direction = static_cast<MotionDirection>(i);
        if (i < static_cast<int>(keyLabels.size())) {
            SetLabel(keyLabels[i], ControlBindings::KeyLabel(ControlBindings::Key(direction)));
            // Takes away the highlight BeginCapture gives a waiting button.
            if (engine::Image* face = FaceOf(keyLabels[i])) face->color = otherColor;
        }
        if (i < static_cast<int>(padLabels.size())) {
            SetLabel(padLabels[i], ControlBindings::PadLabel(ControlBindings::Pad(direction)));
            if (engine::Image* face = FaceOf(padLabels[i])) face->color = otherColor;
        }
    }
}

}  // namespace game
