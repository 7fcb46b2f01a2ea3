#pragma once

#include "engine/core/component.h"

namespace game {

// Sends a result scene's online reports once the scene has started: the SetBadges of its result
// screen (the full one, else the simple one). Every result scene carries it through the
// "UI/ResultReport" prefab, together with the badge pop-up that shows what the reply awards.
class ResultReport : public engine::Component {
    GB_COMPONENT(ResultReport, engine::Component)
public:
    // Off: nothing is sent (a scene previewed in developer mode, for instance).
    bool reportOnStart = true;
    GB_FIELDS(reportOnStart)
    GB_METHODS(Report)

    void Start() override;
    // SetBadges of the scene's result screen; a warning when the scene has none.
    void Report();

private:
    bool reported = false;
};

}  // namespace game
