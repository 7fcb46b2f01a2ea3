#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/ui/tween/tween_alpha.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/widgets/text.h"

namespace game {

// One instruction panel of the tutorial: a background that fades in, an arrow that slides
// toward the joystick it explains, and the instruction text, shown last.
class TutorialInfoPanelController : public engine::Component {
    GB_COMPONENT(TutorialInfoPanelController, engine::Component)
public:
    // Alpha tween on the panel's image.
    engine::Handle<engine::TweenAlpha> background;
    // Position tween of the pointing arrow.
    engine::Handle<engine::TweenPosition> arrow;
    // The instruction; its text is set on the scene for the SAE pattern.
    engine::Handle<engine::Text> instruction;
    // The instruction under the ISO pattern where it differs (ISO swaps the boom and the stick
    // between the joysticks' up-and-down axes); empty when one text fits both.
    std::string isoInstruction;
    GB_FIELDS(background, arrow, instruction, isoInstruction)
    GB_METHODS(ShowPanel, HidePanel)

    // True once the show routine has finished, false again once the hide routine has.
    bool IsShowing() const { return isShowing; }

    void Start() override;
    void ShowPanel();
    // Hides only a panel that has finished showing.
    void HidePanel();

private:
    engine::Routine ShowPanelRoutine();
    engine::Routine HidePanelRoutine();

    // The instruction for the stored pattern, chosen as the panel shows.
    void ChooseInstruction();

    bool isShowing = false;
    std::string saeInstruction;
};

}  // namespace game
