#pragma once
#include "engine/core/field_visitor.h"

namespace game {

// What popping a balloon does. PowerupBalloon is the kind of balloon that is always heard when
// it goes, even when it drifts off the top of the world unpopped.
GB_ENUM(BalloonType, Target, Bomb, Powerup, Gold, Time, Zen, PowerupBalloon)

}  // namespace game
