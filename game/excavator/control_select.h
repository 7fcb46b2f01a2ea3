#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace game {

// The menu panel that shows and changes the control scheme. Each of the four objects is shown
// while its choice is the selected one.
class ControlSelect : public engine::Component {
    GB_COMPONENT(ControlSelect, engine::Component)
public:
    engine::Handle<engine::SceneObject> simpleButton;
    engine::Handle<engine::SceneObject> realButton;
    engine::Handle<engine::SceneObject> saeButton;
    engine::Handle<engine::SceneObject> isoButton;
    GB_FIELDS(simpleButton, realButton, saeButton, isoButton)
    GB_METHODS(OnControlsClick)

    // Bound to the four scheme buttons with a Controls value (0..3); other values are ignored.
    void OnControlsClick(int controlType);
    // Shows the choice, hides its counterpart and stores it.
    void TurnOn(int controls);

    void Start() override;
};

}  // namespace game
