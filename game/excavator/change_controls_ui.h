#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets/image.h"

namespace game {

// The level screen's look of the right joystick: a capsule base for the Simple scheme (up and
// down only), a round one for Realistic, each with its decoration.
class ChangeControlsUI : public engine::Component {
    GB_COMPONENT(ChangeControlsUI, engine::Component)
public:
    // The right joystick's base image.
    engine::Handle<engine::Image> rightJoyStickParent;
    // Sprite names for that base.
    std::string circle;
    std::string capsule;
    engine::Handle<engine::SceneObject> rightCapsule;
    engine::Handle<engine::SceneObject> rightCircle;
    GB_FIELDS(rightJoyStickParent, circle, capsule, rightCapsule, rightCircle)
    GB_METHODS(SetJoyStick)

    // 0: the capsule base and its decoration; any other value: the round base.
    void SetJoyStick(int controls);

    void Awake() override;
    void Start() override;
};

}  // namespace game
