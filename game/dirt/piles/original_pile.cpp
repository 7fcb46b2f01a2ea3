/*
 * Registers the marker component OriginalPile, which adds no behaviour here.
 */
#include "game/dirt/piles/original_pile.h"

#include "engine/core/component_registry.h"

namespace game {
GB_REGISTER_COMPONENT(OriginalPile);
}
