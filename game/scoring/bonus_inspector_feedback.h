#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/scoring/simple_feedback_controller.h"

namespace game {

// The inspector of the bonus result screen: reacts ("Show" or "ShowBad"), then runs her
// screen's reveal on her own component.
class BonusInspectorFeedback : public engine::Component {
    GB_COMPONENT(BonusInspectorFeedback, engine::Component)
public:
    engine::Handle<SimpleFeedbackController> feedback;
    GB_FIELDS(feedback)
    GB_METHODS(ShowFeedback, Show)

    void Awake() override;
    // The reaction's trigger, then Show().
    void ShowFeedback(bool isGood);
    // Starts the screen's reveal routine on this component.
    void Show();

private:
    engine::Handle<engine::Animator> animator;
};

}  // namespace game
