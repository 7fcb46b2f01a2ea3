#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_bindings.h"
#include "engine/ui/events/navigation_scope.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text.h"
#include "game/shell/control_bindings.h"

namespace game {

// The Options screen, in four tabs: General (language, text size, the three volumes), Controls
// (scheme, pattern, dead zone, sensitivity, the invert and swap switches and the binding of each
// joystick direction to a key and a gamepad input), Graphics (quality, render scale) and
// Accessibility (colour-safe palette, reduced camera shake, larger touch targets). Each choice
// is stored and applied the moment it is made. Its buttons and sliders call the operations
// below; each group of choice buttons shows the chosen one highlighted (and with a tick, so the
// choice never rests on colour alone). The same screen opens from the main menu and over the
// paused level.
//
// A binding button waits for the next key (or gamepad input); Esc cancels the wait. A key that
// another direction uses is swapped with it; keys the menus need (Esc, Enter, Tab, F1; the
// gamepad's Start and Back) are refused with a message.
class OptionsScreen : public engine::Component {
    GB_COMPONENT(OptionsScreen, engine::Component)
public:
    // The screen shown over everything else; inactive while closed.
    engine::Handle<engine::SceneObject> screen;
    // The tab buttons and their pages: General, Controls, Graphics, Accessibility.
    std::vector<engine::Handle<engine::Image>> tabButtons;
    std::vector<engine::Handle<engine::SceneObject>> pages;
    // Choice buttons: English, Spanish / normal, large, largest / Simple, Realistic / SAE, ISO.
    std::vector<engine::Handle<engine::Image>> languageButtons;
    std::vector<engine::Handle<engine::Image>> textSizeButtons;
    std::vector<engine::Handle<engine::Image>> schemeButtons;
    std::vector<engine::Handle<engine::Image>> patternButtons;
    // Low, Medium, High, Auto / 100 %, 75 %, 50 %.
    std::vector<engine::Handle<engine::Image>> qualityButtons;
    std::vector<engine::Handle<engine::Image>> renderScaleButtons;
    // Off, On.
    std::vector<engine::Handle<engine::Image>> colourSafeButtons;
    std::vector<engine::Handle<engine::Image>> reducedShakeButtons;
    std::vector<engine::Handle<engine::Image>> largeTouchButtons;
    std::vector<engine::Handle<engine::Image>> swapButtons;
    // One switch per axis: left X, left Y, right X, right Y.
    std::vector<engine::Handle<engine::Image>> invertButtons;
    engine::Handle<engine::Slider> masterSlider;
    engine::Handle<engine::Slider> musicSlider;
    engine::Handle<engine::Slider> effectsSlider;
    // Dead zone in whole percent (0..40), sensitivity as a factor (0.5..2).
    engine::Handle<engine::Slider> deadZoneSlider;
    engine::Handle<engine::Slider> sensitivitySlider;
    engine::Handle<engine::Text> deadZoneValue;
    engine::Handle<engine::Text> sensitivityValue;
    // The labels of the binding buttons, in MotionDirection order.
    std::vector<engine::Handle<engine::Text>> keyLabels;
    std::vector<engine::Handle<engine::Text>> padLabels;
    // What a binding wait asks for and how it ended.
    engine::Handle<engine::Text> bindingMessage;
    engine::Handle<engine::NavigationScope> navigation;
    // Over a level: the machine there was built for the scheme it started with, so the scheme
    // is chosen from the main menu (the pattern and everything else change at once).
    bool schemeLocked = false;
    engine::Color chosenColor{1.0f, 0.478f, 0.102f, 1.0f};
    engine::Color otherColor{0.184f, 0.576f, 0.918f, 1.0f};
    engine::Color tabColor{0.847f, 0.784f, 0.667f, 1.0f};
    // The scheme button out of reach while the scheme is locked.
    engine::Color lockedColor{0.604f, 0.647f, 0.694f, 1.0f};
    GB_FIELDS(screen, tabButtons, pages, languageButtons, textSizeButtons, schemeButtons, patternButtons,
              qualityButtons, renderScaleButtons, colourSafeButtons, reducedShakeButtons, largeTouchButtons,
              swapButtons, invertButtons, masterSlider, musicSlider, effectsSlider, deadZoneSlider, sensitivitySlider,
              deadZoneValue, sensitivityValue, keyLabels, padLabels, bindingMessage, navigation, schemeLocked,
              chosenColor, otherColor, tabColor, lockedColor)
    GB_METHODS(Show, Hide, Back, ShowTab, SetLanguage, SetTextSize, SetControls, SetMasterVolume, SetMusicVolume,
               SetEffectsVolume, SetDeadZone, SetSensitivity, ToggleInvert, SetSwapSticks, SetGraphicsQuality,
               SetRenderScale, SetColourSafe, SetReducedShake, SetLargeTouchTargets, CaptureKey, CapturePad,
               ResetDefaults)

    void Start() override;
    // The binding wait, in the frame's Update.
    void Update() override;

    // Opens on the General tab.
    void Show();
    void Hide();
    // Esc and the gamepad's B: ends a binding wait if one runs, else closes the screen.
    void Back();
    bool IsShown() const;
    // 0 General, 1 Controls, 2 Graphics, 3 Accessibility.
    void ShowTab(int tab);
    int CurrentTab() const { return currentTab; }
    // 0 English, 1 Spanish.
    void SetLanguage(int language);
    // 0 normal, 1 large, 2 largest.
    void SetTextSize(int step);
    // A Controls value: 0 Simple, 1 Realistic, 2 SAE, 3 ISO; others are ignored (and the scheme
    // while it is locked).
    void SetControls(int controls);
    void SetMasterVolume(float value);
    void SetMusicVolume(float value);
    void SetEffectsVolume(float value);
    // Percent, 0..40.
    void SetDeadZone(float percent);
    void SetSensitivity(float factor);
    // axis: 0 left X, 1 left Y, 2 right X, 3 right Y.
    void ToggleInvert(int axis);
    // 0 off, 1 on (the same for the switches below).
    void SetSwapSticks(int on);
    // An index of GameOptions::kQualityNames / kRenderScales.
    void SetGraphicsQuality(int quality);
    void SetRenderScale(int scale);
    void SetColourSafe(int on);
    void SetReducedShake(int on);
    void SetLargeTouchTargets(int on);
    // Waits for the next key (or gamepad input) for a MotionDirection.
    void CaptureKey(int direction);
    void CapturePad(int direction);
    // A binding wait runs.
    bool IsCapturing() const { return capture != Capture::None; }
    void ResetDefaults();
    // Shows the stored choices on the buttons and sliders.
    void Refresh();

private:
    enum class Capture { None, Key, Pad };
    void BeginCapture(Capture kind, int direction);
    void EndCapture(const std::string& message);
    void ShowResult(const ControlBindings::Result& result, bool key);

    Capture capture = Capture::None;
    int captureDirection = 0;
    int64_t captureFrame = 0;
    engine::PadCapture padCapture;
    int currentTab = 0;
};

}  // namespace game
