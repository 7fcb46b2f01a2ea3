#pragma once
#include "engine/core/component.h"

namespace game {

// Marks the level's work area (the trench, the heap, the hoop) for the machine's camera, which
// keeps it in view beside the bucket through the swing. One per level, placed at the area's
// centre on the ground.
class CameraWorkArea : public engine::Component {
    GB_COMPONENT(CameraWorkArea, engine::Component)
public:
    // Metres around the centre that should stay in view.
    float radius = 1.5f;
    GB_FIELDS(radius)
};

}  // namespace game
