#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"

namespace game {

// The main menu: the start button, the sliding options panel and its sound switch. The switch
// is the stored setting "Muted" (1 = sound off, absent = 0), applied to the master volume.
class MainMenuController : public engine::Component {
    GB_COMPONENT(MainMenuController, engine::Component)
    engine::Handle<engine::TweenPosition> optionsPanel;
    engine::Handle<engine::Image> audioIcon;
    // Sprites of the sound switch.
    std::string soundOff;
    std::string soundOn;
    engine::Handle<engine::Button> startButton;
    engine::Handle<engine::Text> startButtonText;
    // Offers the first lesson to a player with no saved progress; may be empty.
    engine::Handle<engine::SceneObject> firstRunPanel;
    // The job screen, and the lesson the first-run panel offers.
    std::string playSceneName = "TaskSelect";
    std::string firstLessonSceneName = "Tutorial1";

public:
    GB_FIELDS(optionsPanel, audioIcon, soundOff, soundOn, startButton, startButtonText, firstRunPanel, playSceneName,
              firstLessonSceneName)
    GB_METHODS(GoToScene, Play, StartFirstLesson, SkipFirstLesson, ShowOptionsPanel, HideOptionsPanel, PauseMusic,
               EnableStartButton, DisableStartButton)

    static constexpr std::string_view MutedKey = "Muted";

    // Loads through the scene changer, silently.
    void GoToScene(std::string sceneName);
    // The play button: the job screen, or for a player who has never finished a level the
    // first-run panel, which offers the first lesson.
    void Play();
    // The first-run panel's two answers: the lesson, or straight to the job screen.
    void StartFirstLesson();
    void SkipFirstLesson();
    // The first-run panel is up.
    bool FirstRunPanelShown() const;
    void ShowOptionsPanel();
    void HideOptionsPanel();
    // The sound switch: flips "Muted", then shows and applies it.
    void PauseMusic();
    // Start button usable, its label white; or not usable, its label grey.
    void EnableStartButton();
    void DisableStartButton();

    // Stores "Muted" as 1 if it was 0, else 0.
    static void ToggleSound();
    // Master volume 0 and the sound-off icon while "Muted" is non-zero, else volume 1 and the
    // sound-on icon.
    void UpdateIconAndVolume();

    void Start() override;
};

}  // namespace game
