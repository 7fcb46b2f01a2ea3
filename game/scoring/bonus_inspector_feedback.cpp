/*
 * Sets an animator trigger chosen by the result, then starts the linked screen's reveal; a missing
 * animator or screen skips just its own step.
 */
#include "game/scoring/bonus_inspector_feedback.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(BonusInspectorFeedback);

void BonusInspectorFeedback::Awake() { animator = GetComponent<engine::Animator>(); }

void BonusInspectorFeedback::ShowFeedback(bool isGood) {
    if (engine::Animator* a = animator.Get()) a->SetTrigger(isGood ? "Show" : "ShowBad");
    Show();
}

void BonusInspectorFeedback::Show() {
    if (SimpleFeedbackController* screen = feedback.Get()) StartRoutine(screen->ShowFeedBack());
}

}  // namespace game
