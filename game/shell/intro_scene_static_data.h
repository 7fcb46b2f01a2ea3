#pragma once
#include <string>

#include "engine/core/field_visitor.h"

namespace game {

// The speech of a level's intro screen, written on the intro scene. "NEWLINE" in the text marks
// a paragraph break; the intro screen turns it into two line breaks.
struct IntroSceneStaticData {
    std::string introString;
    GB_RECORD(introString)
};

}  // namespace game
