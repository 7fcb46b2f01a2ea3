/*
 * Runs a timed intro: Start hides the tap button, prepares the text and triggers the greeting,
 * then the ShowIntro routine fades the panel in and later reveals the prompt and the button. The
 * string must be prepared before the routine starts, because the routine copies it into the label.
 * GoToScene is the way out.
 */
#include "game/shell/intro_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/shell/audio_manager.h"
#include "game/shell/scene_changer.h"
#include "game/shell/tween_play.h"

namespace game {

GB_REGISTER_COMPONENT(IntroController);

namespace {

void ReplaceAll(std::string& text, const std::string& token, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that contains the token cannot
    // loop forever: "aNEWLINEb" matches at 1 and goes on at 3.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
}

void SetShown(engine::Component* component, bool shown) {
    if (component) component->sceneObject().SetActive(shown);
}

}  // namespace

void IntroController::Start() {
    SetShown(screenButton.Get(), false);
    ReplaceAll(introSceneStaticData.introString, "NEWLINE", "\n\n");
    if (engine::Animator* guide = animator.Get()) guide->SetTrigger("Greet");
    StartRoutine(ShowIntro());
}

engine::Routine IntroController::ShowIntro() {
    co_await engine::Seconds(0.1);
    PlayForwardFromBeginning(panel.Get());
    PlayForwardFromBeginning(bodyText.Get());
    if (engine::Text* text = introText.Get()) text->text = introSceneStaticData.introString;
    co_await engine::Seconds(2.0);
    PlayForwardFromBeginning(tapText.Get());
    SetShown(screenButton.Get(), true);
}

void IntroController::GoToScene(std::string scene) {
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
    SceneChanger::LoadSceneThroughChanger(scene);
}

}  // namespace game
