/*
 * Registers OriginalPile with the component registry and defines no behaviour.
 */
#include "game/dirt/original_pile.h"

#include "engine/core/component_registry.h"

namespace game {
GB_REGISTER_COMPONENT(OriginalPile);
}
