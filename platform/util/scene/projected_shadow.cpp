/*
 * Places the first child in LateUpdate, with x and z from the caster and the height from the
 * target.
 */
#include "platform/util/scene/projected_shadow.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(ProjectedShadow);

void ProjectedShadow::LateUpdate() {
    if (transform().childCount() == 0) return;
    engine::SceneObject& disc = transform().GetChild(0)->sceneObject();
    engine::Transform* t = target.Get();
    // SetActive is called only when the state has to change, not on every frame.
    if (disc.activeSelf() != (t != nullptr)) disc.SetActive(t != nullptr);
    if (!t) return;
    const engine::Vector3 caster = transform().position();
    disc.transform().SetPosition({caster.x, t->position().y + lift, caster.z});
}

}  // namespace Tarkel::Jobyard
