#pragma once
#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace game {

// A touch control or button that grows with the LargeTouchTargets option: its rectangle (and
// so its hit area and its look) is Accessibility::kLargeTouchScale times as wide and as tall,
// about its pivot, and moves by largeOffset (canvas units) to stay clear of its neighbours and
// of the screen's edge (a target without an offset leaves its place to its tweens). Off, it
// has the size and place its scene gives it. Something else resizing it (SetNativeSize) gives
// it a new own size, which the next Apply grows.
class LargeTouchTarget : public engine::Component {
    GB_COMPONENT(LargeTouchTarget, engine::Component)
public:
    engine::Vector2 largeOffset{0, 0};
    GB_FIELDS(largeOffset)

    void Awake() override;
    void Start() override;
    // Sizes for the option as last read (Accessibility::Apply calls it).
    void Apply();

private:
    bool captured = false;
    engine::Vector2 ownSize{0, 0};
    engine::Vector2 shownSize{0, 0};
    engine::Vector2 ownPosition{0, 0};
};

}  // namespace game
