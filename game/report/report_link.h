#pragma once
#include "engine/core/component.h"

namespace game {

// The "See report" button's target: opens the operator's report on the level just played (the
// result screen's), or with lastLevel on the level of the last attempt, and has its back button
// return to the scene it was opened from.
class ReportLink : public engine::Component {
    GB_COMPONENT(ReportLink, engine::Component)
public:
    bool lastLevel = false;
    GB_FIELDS(lastLevel)
    GB_METHODS(OpenReport)

    static constexpr const char* ReportScene = "Report";
    void OpenReport();
};

}  // namespace game
