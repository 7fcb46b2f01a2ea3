#pragma once
#include "engine/physics/raycast_hit.h"

namespace game {

// One dropped unit: where the bucket's downward cast found ground.
struct DropEventArgs {
    engine::RaycastHit Hit;
};

}  // namespace game
