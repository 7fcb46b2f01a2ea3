#pragma once
#include "game/scoring/level_banner.h"

namespace game {

// The failure banner of a level; it keeps the text the scene gives it.
class LevelFailAnimator : public LevelBanner {
    GB_COMPONENT(LevelFailAnimator, LevelBanner)
public:
    GB_METHODS(Fail)

    // "Task Fail", the turnOff objects off, banner in.
    void Fail();
};

}  // namespace game
