/*
 * Registers the component whose contacts hold back the stick and boom.
 */
#include "game/excavator/prototype/bucket_bottom_collider.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(BucketBottomCollider);

}  // namespace game
