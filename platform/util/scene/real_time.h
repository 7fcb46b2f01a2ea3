#pragma once
#include "engine/core/component.h"

namespace Tarkel::Jobyard {

// Real time for code that must ignore the game's time scale.
class RealTime : public engine::Component {
    GB_COMPONENT(RealTime, engine::Component)
public:
    // Unscaled seconds since the game started.
    static float time();
    // Unscaled seconds of the last frame.
    static float deltaTime();
};

}  // namespace Tarkel::Jobyard
