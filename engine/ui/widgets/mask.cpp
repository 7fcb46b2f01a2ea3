/*
 * Registers the Mask type with the component registry and adds no other behaviour.
 */
#include "engine/ui/widgets/mask.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(Mask);

}  // namespace engine
