/*
 * Registers RightCubeCollider with the engine; its contact handling sits inline in the class.
 */
#include "game/excavator/prototype/right_cube_collider.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(RightCubeCollider);

}  // namespace game
