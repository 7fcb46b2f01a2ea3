#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace Tarkel::Jobyard {

// Keeps its object distAbove metres straight above the target, every frame.
class PositionDirectlyAbove : public engine::Component {
    GB_COMPONENT(PositionDirectlyAbove, engine::Component)
public:
    engine::Handle<engine::Transform> target;
    float distAbove = 10.0f;
    GB_FIELDS(target, distAbove)

    void Update() override;
};

}  // namespace Tarkel::Jobyard
