#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/text.h"

namespace game {

// Which motion each joystick axis drives under a control scheme (the stored "Controls" and
// "ControlsSAEISO"): the left stick's sideways axis always swings the house; SAE puts the boom
// on the right stick's forward axis and the stick on the left's, ISO the other way round; the
// Realistic scheme's right stick curls the bucket sideways, while the Simple scheme moves stick
// and bucket together on one axis and leaves the right stick's sideways axis unused (empty).
struct AxisRoles {
    std::string leftX, leftY, rightX, rightY;
};
AxisRoles AxisRolesFor(int controls, int controlsSaeIso);

// Labels over the two joysticks naming the motion of each axis, with an arrow for the axis
// ("↕ STICK  ↔ SWING"); they follow the scheme as soon as it changes.
class JoystickAxisLabels : public engine::Component {
    GB_COMPONENT(JoystickAxisLabels, engine::Component)
public:
    engine::Handle<engine::Text> leftLabel;
    engine::Handle<engine::Text> rightLabel;
    GB_FIELDS(leftLabel, rightLabel)

    void Update() override;

    // "↕ BOOM  ↔ BUCKET", or one axis alone when the other drives nothing.
    static std::string Describe(const std::string& vertical, const std::string& horizontal);

private:
    int shownControls = -1;
    int shownSaeIso = -1;
};

}  // namespace game
