#pragma once
#include <vector>

#include "game/report/attempt_metrics.h"

namespace game {

// What the recorder sees of the bucket and the house in one frame.
struct CycleSample {
    // Seconds of scaled game time since the last sample.
    float deltaSeconds = 0.0f;
    // Units in the bucket and its capacity.
    int fill = 0;
    int maxFill = 0;
    // Heading of the house in degrees, any range (a turn past 360 is followed).
    float headingDegrees = 0.0f;
};

// Splits a stream of bucket samples into dig cycles. A cycle digs until the loaded bucket
// starts to swing (lift-off: the house turned LiftOffDegrees from where the last unit came in),
// swings loaded until the first unit leaves, dumps until the bucket is empty and swings back
// until the house, having turned away from the dump, holds still for SettleSeconds, or the next
// unit comes in. The time a frame
// took goes to the phase the frame began in.
class CycleTracker {
public:
    enum class Phase { Dig, SwingLoaded, Dump, SwingBack };

    static constexpr float LiftOffDegrees = 3.0f;
    static constexpr float StillDegreesPerSecond = 5.0f;
    static constexpr float SettleSeconds = 0.25f;

    void Step(const CycleSample& sample);
    // A unit the bucket let go landed, inside the job's target or not. Counts for the cycle
    // under way.
    void UnitLanded(bool inTarget);
    // The attempt is over: a cycle that has dumped is closed with the swing back it had.
    void Finish();

    Phase phase() const { return current; }
    const std::vector<CycleMetrics>& Cycles() const { return cycles; }
    int UnitsDropped() const { return unitsDropped; }
    int UnitsSpilled() const { return unitsSpilled; }

private:
    void Close();
    float& PhaseSeconds(Phase phase);

    Phase current = Phase::Dig;
    CycleMetrics open;
    std::vector<CycleMetrics> cycles;
    bool started = false;
    float lastRawHeading = 0.0f;
    // The heading followed across turns past 360.
    float heading = 0.0f;
    float scoopHeading = 0.0f;
    float swingStart = 0.0f;
    float dumpHeading = 0.0f;
    float stillSeconds = 0.0f;
    int lastFill = 0;
    int unitsDropped = 0;
    int unitsSpilled = 0;
};

}  // namespace game
