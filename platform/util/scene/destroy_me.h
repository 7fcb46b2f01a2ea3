#pragma once
#include "engine/core/component.h"

namespace Tarkel::Jobyard {

// Removes its own object when scene wiring (the end of an animation, a button) calls DOIT.
class DestroyMe : public engine::Component {
    GB_COMPONENT(DestroyMe, engine::Component)
public:
    GB_METHODS(DOIT)

    void DOIT();
};

}  // namespace Tarkel::Jobyard
