#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/tween/tween_position.h"

namespace game {

// The main menu's learn-more panel about the machine and the trade, sliding in and out.
class LearnMoreController : public engine::Component {
    GB_COMPONENT(LearnMoreController, engine::Component)
public:
    // Slides the panel: forward shows it. The position tween on this object when not set.
    engine::Handle<engine::TweenPosition> learnMorePanel;
    GB_FIELDS(learnMorePanel)
    GB_METHODS(ShowPanel, HidePanel)

    void ShowPanel();
    void HidePanel();

    void Awake() override;
};

}  // namespace game
