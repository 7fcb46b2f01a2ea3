#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace Tarkel::Jobyard {

// A blob shadow cast straight down onto a target: its first child (a dark, flat disc) is kept
// under the caster at the target's height plus lift. Without a target the disc is hidden.
class ProjectedShadow : public engine::Component {
    GB_COMPONENT(ProjectedShadow, engine::Component)
public:
    engine::Handle<engine::Transform> target;
    // Metres above the target's origin, so the disc does not fight with its surface.
    float lift = 0.02f;
    GB_FIELDS(target, lift)

    void SetTarget(engine::Transform* newTarget) { target = newTarget; }
    void LateUpdate() override;
};

}  // namespace Tarkel::Jobyard
