/*
 * Sets the text, sound and panel for a finished level or tutorial step.
 */
#include "game/scoring/level_complete_animator.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(LevelCompleteAnimator);

void LevelCompleteAnimator::Complete() {
    SetBannerText("COMPLETE!");
    PlaySound("Task Complete");
    TurnOffObjects();
    ShowPanel();
}

void LevelCompleteAnimator::TutorialStepComplete(std::string feedbackString) {
    PlaySound("Task Complete");
    SetBannerText(feedbackString);
    ShowPanel();
    // The two seconds count from this call, so they include the slide-in.
    CallAfter(2.0f, [this] { HidePanel(); });
}

}  // namespace game
