#pragma once
#include <string>

#include "game/scoring/level_banner.h"

namespace game {

// The "COMPLETE!" banner of a level; the tutorial also uses it to praise each finished step.
class LevelCompleteAnimator : public LevelBanner {
    GB_COMPONENT(LevelCompleteAnimator, LevelBanner)
public:
    GB_METHODS(Complete, TutorialStepComplete)

    // After a successful rating: "COMPLETE!", "Task Complete", the turnOff objects off, banner in.
    void Complete();
    // A tutorial step: the text, "Task Complete" and the banner, which leaves again 2 s later.
    // The turnOff objects stay.
    void TutorialStepComplete(std::string feedbackString);
};

}  // namespace game
