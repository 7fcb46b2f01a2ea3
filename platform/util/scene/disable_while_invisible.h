#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/core/canvas_group.h"

namespace Tarkel::Jobyard {

// A faded-out panel stops catching the pointer: its canvas group accepts input and blocks rays
// exactly while its alpha is at least alphaCutoff.
class DisableWhileInvisible : public engine::Component {
    GB_COMPONENT(DisableWhileInvisible, engine::Component)
public:
    float alphaCutoff = 0.0f;
    GB_FIELDS(alphaCutoff)

    // Own canvas group, taken at start.
    engine::Handle<engine::CanvasGroup> mCanvas;

    void Start() override;
    void Update() override;
};

}  // namespace Tarkel::Jobyard
