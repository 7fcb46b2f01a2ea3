#pragma once
#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace game {

// A buried line (the water main) that the machine must not dig into: a straight run along its
// object's local Y axis, as the cylinder mesh draws it (from y -1 to +1, radius 0.5 in local
// units). Diggers read it to warn the operator before the bucket gets close.
class BuriedUtility : public engine::Component {
    GB_COMPONENT(BuriedUtility, engine::Component)
public:
    // Metres from the line's surface to the point (0 inside it).
    float DistanceTo(engine::Vector3 point) const;
};

}  // namespace game
