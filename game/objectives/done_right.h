#pragma once
#include "engine/core/component.h"

namespace game {

// The correctness star of a truck-sorting job: at least nine tenths of the dirt in the dirt
// truck and of the rocks in the rock truck. The score manager asks it instead of taking the
// correctness the job's check reports.
class DoneRight : public engine::Component {
    GB_COMPONENT(DoneRight, engine::Component)
public:
    bool checkDirt = true;
    bool checkRocks = true;
    bool dirtCorrect = false;
    bool rockCorrect = false;
    GB_FIELDS(checkDirt, checkRocks, dirtCorrect, rockCorrect)

    // Works out both shares; true when both are right, which is the job's correctness star.
    bool CheckCorrectness();
};

}  // namespace game
