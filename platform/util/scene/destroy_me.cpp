/*
 * Destroys the whole scene object that carries the component, not just the component itself.
 */
#include "platform/util/scene/destroy_me.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(DestroyMe);

void DestroyMe::DOIT() { engine::Destroy(sceneObject()); }

}  // namespace Tarkel::Jobyard
