#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "platform/util/scene/position_directly_above.h"
#include "platform/util/scene/projected_shadow.h"

namespace Tarkel::Jobyard {

// Keeps a shadow caster over dropShadowTarget: every frame the target becomes the target of
// the caster's PositionDirectlyAbove and of its projected shadow.
class AddDropShadow : public engine::Component {
    GB_COMPONENT(AddDropShadow, engine::Component)
public:
    engine::Handle<engine::SceneObject> dropShadowTarget;
    GB_FIELDS(dropShadowTarget)

    // Taken from the own object at start.
    engine::Handle<PositionDirectlyAbove> pda;
    engine::Handle<ProjectedShadow> dto;

    void Start() override;
    void Update() override;
};

}  // namespace Tarkel::Jobyard
