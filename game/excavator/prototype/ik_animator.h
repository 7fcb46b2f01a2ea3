#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

// Moves an inverse-kinematics handle of the prototype with the left joystick.
class IKAnimator : public engine::Component {
    GB_COMPONENT(IKAnimator, engine::Component)
public:
    float leftJoystickY = 0.0f;
    float leftJoystickX = 0.0f;
    float rightJoystickX = 0.0f;
    float rightJoystickY = 0.0f;
    // Metres per second at full deflection.
    float speedX = 1.0f;
    float speedY = 1.0f;
    engine::Handle<engine::Transform> handle;
    GB_FIELDS(speedX, speedY, handle)

    void Update() override;
};

}  // namespace game
