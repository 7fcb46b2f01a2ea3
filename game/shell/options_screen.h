#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/slider.h"

namespace game {

// The Options screen: language, text size, the three volumes and the control scheme, each
// stored and applied the moment it is chosen. Its buttons and sliders call the operations
// below; each group of choice buttons shows the chosen one highlighted (and with a tick, so the
// choice never rests on colour alone).
class OptionsScreen : public engine::Component {
    GB_COMPONENT(OptionsScreen, engine::Component)
public:
    // The screen shown over everything else; inactive while closed.
    engine::Handle<engine::SceneObject> screen;
    // Choice buttons: English, Spanish / normal, large, largest / Simple, Realistic / SAE, ISO.
    std::vector<engine::Handle<engine::Image>> languageButtons;
    std::vector<engine::Handle<engine::Image>> textSizeButtons;
    std::vector<engine::Handle<engine::Image>> schemeButtons;
    std::vector<engine::Handle<engine::Image>> patternButtons;
    engine::Handle<engine::Slider> masterSlider;
    engine::Handle<engine::Slider> musicSlider;
    engine::Handle<engine::Slider> effectsSlider;
    engine::Color chosenColor{1.0f, 0.478f, 0.102f, 1.0f};
    engine::Color otherColor{0.184f, 0.576f, 0.918f, 1.0f};
    GB_FIELDS(screen, languageButtons, textSizeButtons, schemeButtons, patternButtons, masterSlider, musicSlider,
              effectsSlider, chosenColor, otherColor)
    GB_METHODS(Show, Hide, SetLanguage, SetTextSize, SetControls, SetMasterVolume, SetMusicVolume, SetEffectsVolume,
               ResetDefaults)

    void Start() override;

    void Show();
    void Hide();
    // 0 English, 1 Spanish.
    void SetLanguage(int language);
    // 0 normal, 1 large, 2 largest.
    void SetTextSize(int step);
    // A Controls value: 0 Simple, 1 Realistic, 2 SAE, 3 ISO; others are ignored.
    void SetControls(int controls);
    void SetMasterVolume(float value);
    void SetMusicVolume(float value);
    void SetEffectsVolume(float value);
    void ResetDefaults();
    // Shows the stored choices on the buttons and sliders.
    void Refresh();
};

}  // namespace game
