/*
 * Switches a level's HUD between three states: instructions, play and score. Start hides the
 * controls and score panel, OnLetsGo brings up the controls, and OnDone swaps them for the score
 * panel. Awake measures the screen first because Start and OnDone use the result to decide on the
 * side bars.
 */
#include "game/scoring/ui_manager.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"

namespace game {

GB_REGISTER_COMPONENT(UIManager);

namespace {
void SetActive(engine::Handle<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void UIManager::Awake() {
    aspectRatio = engine::Screen::height > 0
                      ? static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height)
                      : 0.0f;
    // 2160 x 1080 gives 2.0 and counts as wide; 1920 x 1080 gives about 1.78 and does not.
    is18by9 = aspectRatio >= 1.8f;
}

void UIManager::Start() {
    SetUIState(false);
    SetActive(scorePanel, false);
    if (is18by9) ShowSideBars(true);
}

void UIManager::ShowSideBars(bool shown) {
    SetActive(left, shown);
    SetActive(right, shown);
}

void UIManager::SetUIState(bool isActive) {
    SetActive(leftJoystick, isActive);
    SetActive(rightJoystick, isActive);
    SetActive(doneButton, isActive);
}

void UIManager::OnLetsGo() {
    SetActive(instructionPanel, false);
    ShowSideBars(false);
    SetUIState(true);
}

void UIManager::OnDone() {
    SetUIState(false);
    if (engine::Text* label = timeText.Get()) {
        const Timer* t = timer.Get();
        // The time is read once, at this call, and the stopwatch is not stopped; with no timer set
        // the label shows "00:00".
        label->text = t ? Timer::Format(t->stopWatch.Minutes(), t->stopWatch.Seconds()) : Timer::Format(0, 0);
    }
    SetActive(scorePanel, true);
    if (is18by9) ShowSideBars(true);
}

void UIManager::SetScore(std::string score) {
    if (engine::Text* label = percentageText.Get()) label->text = score + "%";
}

void UIManager::Restart() { engine::SceneManager::LoadScene("MainMenu"); }

}  // namespace game
