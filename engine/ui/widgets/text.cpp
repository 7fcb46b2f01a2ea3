#include "engine/ui/widgets/text.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(Text);

}  // namespace engine
