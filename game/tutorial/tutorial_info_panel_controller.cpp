/*
 * Runs one instruction panel by playing its tweens and switching its objects on and off. Start
 * puts the panel in its hidden state and saves the scene's own text. ShowPanel and HidePanel then
 * start timed routines that share isShowing, which turns true only at the end of the show, about
 * 1.25 seconds after the request.
 */
#include "game/tutorial/tutorial_info_panel_controller.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/io/player_prefs.h"
#include "game/excavator/controls.h"
#include "game/shell/tween_play.h"

namespace game {

GB_REGISTER_COMPONENT(TutorialInfoPanelController);

namespace {
void SetShown(engine::Component* component, bool shown) {
    if (component) component->sceneObject().SetActive(shown);
}
}  // namespace

void TutorialInfoPanelController::Start() {
    if (engine::TweenAlpha* fade = background.Get()) fade->SetValue(fade->from);
    if (engine::TweenPosition* slide = arrow.Get()) {
        slide->SetValue(slide->from);
        SetShown(slide, false);
    }
    if (engine::Text* text = instruction.Get()) saeInstruction = text->text;
    SetShown(instruction.Get(), false);
}

void TutorialInfoPanelController::ChooseInstruction() {
    engine::Text* text = instruction.Get();
    // With no ISO text the label is never rewritten, so it keeps the text set on the scene.
    if (!text || isoInstruction.empty()) return;
    const bool iso = engine::PlayerPrefs::GetInt(std::string(ControlsSAEISOKey), 0) == 1;
    text->text = iso ? isoInstruction : saeInstruction;
}

void TutorialInfoPanelController::ShowPanel() { StartRoutine(ShowPanelRoutine()); }

void TutorialInfoPanelController::HidePanel() {
    if (isShowing) StartRoutine(HidePanelRoutine());
}

engine::Routine TutorialInfoPanelController::ShowPanelRoutine() {
    co_await engine::Seconds(1.0);
    PlayForwardFromBeginning(background.Get());
    SetShown(arrow.Get(), true);
    PlayForwardFromBeginning(arrow.Get());
    co_await engine::Seconds(0.25);
    ChooseInstruction();
    SetShown(instruction.Get(), true);
    isShowing = true;
}

engine::Routine TutorialInfoPanelController::HidePanelRoutine() {
    SetShown(instruction.Get(), false);
    PlayReverseFromEnd(background.Get());
    PlayReverseFromEnd(arrow.Get());
    const float slide = arrow.Get() ? arrow.Get()->duration : 0.0f;
    // The arrow is switched off 0.2 s before its slide ends: a 0.5 s tween waits 0.3 s. The clamp
    // keeps a shorter tween, or a missing arrow, from giving a negative wait.
    co_await engine::Seconds(std::max(0.0f, slide - 0.2f));
    SetShown(arrow.Get(), false);
    isShowing = false;
}

}  // namespace game
