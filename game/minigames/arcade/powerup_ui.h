#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/tween/tween_fill.h"
#include "engine/ui/tween/tween_scale.h"
#include "engine/ui/widgets/image.h"

namespace game {

// A running power-up's HUD icon: it pops in, its dial empties as the power-up runs out, and it
// shrinks away and removes itself when the power-up ends.
class PowerupUI : public engine::Component {
    GB_COMPONENT(PowerupUI, engine::Component)
public:
    // Forward shows the icon.
    engine::Handle<engine::TweenScale> showTween;
    // Its duration is set to the power-up's.
    engine::Handle<engine::TweenFill> fillTween;
    // Fill 1 = the whole duration left.
    engine::Handle<engine::Image> dial;
    GB_FIELDS(showTween, fillTween, dial)

    // Shows the icon for a power-up of duration seconds.
    void Show(float duration);
    // The fraction of the power-up's time left (drawn clamped to 0..1).
    void UpdateDial(float value);
    // Hides the icon, then removes its object once the hide tween is over.
    void Hide();
    // The fraction last handed to UpdateDial (unclamped).
    float lastDialValue() const { return dialValue; }

private:
    float dialValue = 1.0f;
};

}  // namespace game
