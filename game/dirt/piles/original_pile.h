#pragma once
#include "engine/core/component.h"

namespace game {

// Marks a cube of a pre-placed backfill heap: scooping it counts toward the job, not the pile list.
class OriginalPile : public engine::Component {
    GB_COMPONENT(OriginalPile, engine::Component)
};

}  // namespace game
