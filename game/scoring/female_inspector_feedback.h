#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/scoring/feedback_controller.h"

namespace game {

// The site inspector of the job report: cheers ("Show") or shakes her head ("ShowBad"), then
// runs her screen's reveal on her own component.
class FemaleInspectorFeedback : public engine::Component {
    GB_COMPONENT(FemaleInspectorFeedback, engine::Component)
public:
    engine::Handle<FeedbackController> feedback;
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
