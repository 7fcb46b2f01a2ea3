/*
 * Slides a panel in by playing its position tween forward, and out by playing the same tween in
 * reverse.
 */
#include "game/shell/learn_more_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/shell/tween_play.h"

namespace game {

GB_REGISTER_COMPONENT(LearnMoreController);

void LearnMoreController::Awake() {
    // A handle that is already set wins; the lookup fills only an empty one.
    if (!learnMorePanel) learnMorePanel = GetComponent<engine::TweenPosition>();
}

void LearnMoreController::ShowPanel() { PlayForwardFromBeginning(learnMorePanel.Get()); }

void LearnMoreController::HidePanel() { PlayReverseFromEnd(learnMorePanel.Get()); }

}  // namespace game
