/*
 * Hands one object's transform to two components beside it on every frame, so a changed
 * dropShadowTarget reaches both at the next Update.
 */
#include "platform/util/scene/add_drop_shadow.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(AddDropShadow);

void AddDropShadow::Start() {
    pda = GetComponent<PositionDirectlyAbove>();
    dto = GetComponent<ProjectedShadow>();
}

void AddDropShadow::Update() {
    engine::SceneObject* target = dropShadowTarget.Get();
    // Without a target nothing is passed on, and neither component is touched.
    if (!target) return;
    if (PositionDirectlyAbove* above = pda.Get()) above->target = &target->transform();
    if (ProjectedShadow* shadow = dto.Get()) shadow->SetTarget(&target->transform());
}

}  // namespace Tarkel::Jobyard
