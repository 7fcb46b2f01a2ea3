/*
 * Plays the inspector's reaction through an animator trigger, then starts the report's reveal;
 * Awake must have found the animator first, or the reveal runs without a reaction.
 */
#include "game/scoring/female_inspector_feedback.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(FemaleInspectorFeedback);

void FemaleInspectorFeedback::Awake() { animator = GetComponent<engine::Animator>(); }

void FemaleInspectorFeedback::ShowFeedback(bool isGood) {
    if (engine::Animator* a = animator.Get()) a->SetTrigger(isGood ? "Show" : "ShowBad");
    Show();
}

void FemaleInspectorFeedback::Show() {
    if (FeedbackController* screen = feedback.Get()) StartRoutine(screen->ShowFeedBack());
}

}  // namespace game
