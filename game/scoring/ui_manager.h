#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets/text.h"
#include "game/scoring/timer.h"

namespace game {

// A simple level HUD: the instruction panel first ("Let's go" hides it and brings up the
// joysticks), then a Done button that shows the score panel with the time. On screens at least
// 1.8 times as wide as high two side bars fill the edges while a panel is up.
class UIManager : public engine::Component {
    GB_COMPONENT(UIManager, engine::Component)
public:
    engine::Handle<engine::SceneObject> leftJoystick;
    engine::Handle<engine::SceneObject> rightJoystick;
    engine::Handle<engine::SceneObject> doneButton;
    engine::Handle<engine::SceneObject> instructionPanel;
    engine::Handle<engine::SceneObject> scorePanel;
    engine::Handle<Timer> timer;
    // The scene's dirt grid (GenerateDirtGrid).
    engine::Handle<engine::Component> dirt;
    engine::Handle<engine::Text> percentageText;
    engine::Handle<engine::Text> timeText;
    // Side bars for wide screens.
    engine::Handle<engine::SceneObject> left;
    engine::Handle<engine::SceneObject> right;
    GB_FIELDS(leftJoystick, rightJoystick, doneButton, instructionPanel, scorePanel, timer, dirt, percentageText,
              timeText, left, right)
    GB_METHODS(SetUIState, OnLetsGo, OnDone, SetScore, Restart)

    void Awake() override;
    void Start() override;

    // Shows or hides the joysticks and the Done button.
    void SetUIState(bool isActive);
    void OnLetsGo();
    void OnDone();
    // percentageText = score + "%".
    void SetScore(std::string score);
    // Straight back to the main menu, without the fade.
    void Restart();

    bool Is18by9() const { return is18by9; }

private:
    void ShowSideBars(bool shown);

    float aspectRatio = 0.0f;
    bool is18by9 = false;
};

}  // namespace game
