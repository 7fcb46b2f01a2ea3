#pragma once
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/selectable.h"

namespace game {

// The image a level button draws: its tint target when that is an image, else the image on its
// own object; nullptr when it has none.
engine::Image* ButtonImage(const engine::Selectable& button);

// How the selection screen shows a level's lock. Locked: the button ignores the player, its image
// keeps its colour at half alpha and the lock is shown in that same half-alpha colour. Unlocked:
// the button works, its image is opaque and the lock is hidden.
void ApplyLevelLock(engine::Selectable* button, engine::Image* lockImage, bool locked);

}  // namespace game
