#pragma once
#include "engine/core/component.h"

namespace game {

// The correctness star of a truck-sorting job: at least nine tenths of the dirt in the dirt
// truck and of the rocks in the rock truck. The score manager asks it instead of taking the
// correctness it is told.
class DoneRight : public engine::Component {
    GB_COMPONENT(DoneRight, engine::Component)
public:
    bool checkDirt = true;
    bool checkRocks = true;
    bool dirtCorrect = false;
    bool rockCorrect = false;
    GB_FIELDS(checkDirt, checkRocks, dirtCorrect, rockCorrect)
    GB_METHODS(CheckCorrectness)

    // Works out both shares and sets the score manager's CorrectStar.
    void CheckCorrectness();
};

}  // namespace game
