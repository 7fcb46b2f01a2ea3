/*
 * Registers the RawImage type with the component registry; its data lives in the header.
 */
#include "engine/ui/widgets/raw_image.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(RawImage);

}  // namespace engine
