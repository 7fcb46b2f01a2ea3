#pragma once
#include <string>

#include "engine/core/field_visitor.h"

namespace game {

// The six texts of a level's result screen, written on the result scene. "NEWLINE" in a text
// marks a paragraph break; the screens turn it into two line breaks.
struct FeedbackSceneStaticData {
    std::string negativeDamage;
    std::string negativeTime;
    std::string negativeCorrect;
    std::string positive;
    std::string failCar;
    std::string failWater;
    GB_RECORD(negativeDamage, negativeTime, negativeCorrect, positive, failCar, failWater)
};

}  // namespace game
