#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/time/stopwatch.h"
#include "engine/ui/widgets/text.h"

namespace game {

// The job level's open-ended stopwatch, shown on the HUD as minutes and seconds.
class Timer : public engine::Component {
    GB_COMPONENT(Timer, engine::Component)
public:
    // Elapsed real time, independent of the time scale; created and started at start. The score
    // and failure managers read it, the pause panel stops and restarts it.
    engine::Stopwatch stopWatch;
    GB_METHODS(StartTimer, StopTimer)

    void Start() override;
    // A new stopwatch, started, and the label routine.
    void StartTimer();
    // Stops the stopwatch; the label keeps the stopped time.
    void StopTimer();

    // "MM:SS" from the stopwatch's minutes and seconds components (minutes wrap after 59).
    static std::string Format(int minutes, int seconds);

private:
    engine::Routine StartWatch();

    engine::Handle<engine::Text> timerText;
};

}  // namespace game
