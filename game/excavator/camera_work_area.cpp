/*
 * Makes the CameraWorkArea type known to the engine's component registry.
 */
#include "game/excavator/camera_work_area.h"

#include "engine/core/component_registry.h"

namespace game {

GB_REGISTER_COMPONENT(CameraWorkArea);

}  // namespace game
