// A cycle is read from the bucket's fill and the house's heading alone, so it works the same for
// every rig and scheme: fill rising is digging, the heading leaving the dig with a load is the
// loaded swing, fill falling is the dump, and the heading settling after it ends the swing back.
#include "game/report/cycle_tracker.h"

#include <cmath>

namespace game {
namespace {

// The shortest turn from a to b, in -180..180.
float TurnBetween(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

float Percent(int fill, int maxFill) {
    if (maxFill <= 0) return 0.0f;
    return 100.0f * static_cast<float>(fill) / static_cast<float>(maxFill);
}

}  // namespace

float& CycleTracker::PhaseSeconds(Phase phase) {
    switch (phase) {
        case Phase::Dig:
            return open.digSeconds;
        case Phase::SwingLoaded:
            return open.swingLoadedSeconds;
        case Phase::Dump:
            return open.dumpSeconds;
        case Phase::SwingBack:
            return open.swingBackSeconds;
    }
    return open.digSeconds;
}

void CycleTracker::Step(const CycleSample& s) {
    float turn = 0.0f;
    if (!started) {
        started = true;
        heading = s.headingDegrees;
    } else {
        turn = TurnBetween(lastRawHeading, s.headingDegrees);
        heading += turn;
    }
    lastRawHeading = s.headingDegrees;
    PhaseSeconds(current) += s.deltaSeconds;

    const bool scooped = s.fill > lastFill;
    const bool dropped = s.fill < lastFill;
    switch (current) {
        case Phase::Dig:
            if (scooped) scoopHeading = heading;
            if (dropped) {
                // Let go where it was dug: no loaded swing.
                open.fillAtLiftOffPercent = Percent(lastFill, s.maxFill);
                swingStart = scoopHeading;
                open.swingDegrees = std::fabs(heading - swingStart);
                current = s.fill == 0 ? Phase::SwingBack : Phase::Dump;
                stillSeconds = 0.0f;
                dumpHeading = heading;
            } else if (s.fill > 0 && std::fabs(heading - scoopHeading) > LiftOffDegrees) {
                open.fillAtLiftOffPercent = Percent(s.fill, s.maxFill);
                swingStart = scoopHeading;
                current = Phase::SwingLoaded;
            }
            break;
        case Phase::SwingLoaded:
            if (scooped) {
                // Back for more: the loaded swing so far was part of the digging.
                open.digSeconds += open.swingLoadedSeconds;
                open.swingLoadedSeconds = 0.0f;
                scoopHeading = heading;
                current = Phase::Dig;
            } else if (dropped) {
                open.swingDegrees = std::fabs(heading - swingStart);
                current = s.fill == 0 ? Phase::SwingBack : Phase::Dump;
                stillSeconds = 0.0f;
                dumpHeading = heading;
            }
            break;
        case Phase::Dump:
            if (s.fill == 0) {
                current = Phase::SwingBack;
                stillSeconds = 0.0f;
                dumpHeading = heading;
            }
            break;
        case Phase::SwingBack:
            if (scooped) {
                Close();
                scoopHeading = heading;
            } else if (std::fabs(heading - dumpHeading) <= LiftOffDegrees) {
                // Not on the way back yet (the bucket curls in over the dump first).
                stillSeconds = 0.0f;
            } else if (s.deltaSeconds > 0.0f && std::fabs(turn) / s.deltaSeconds < StillDegreesPerSecond) {
                stillSeconds += s.deltaSeconds;
                if (stillSeconds >= SettleSeconds) {
                    // The settling belongs to the next dig, not to the swing.
                    const float settled = stillSeconds;
                    open.swingBackSeconds -= settled;
                    Close();
                    open.digSeconds = settled;
                    scoopHeading = heading;
                }
            } else {
                stillSeconds = 0.0f;
            }
            break;
    }
    lastFill = s.fill;
}

void CycleTracker::UnitLanded(bool inTarget) {
    ++open.unitsDropped;
    ++unitsDropped;
    if (!inTarget) {
        ++open.unitsSpilled;
        ++unitsSpilled;
    }
}

void CycleTracker::Close() {
    cycles.push_back(open);
    open = CycleMetrics{};
    current = Phase::Dig;
    stillSeconds = 0.0f;
}

void CycleTracker::Finish() {
    if (current == Phase::SwingBack || current == Phase::Dump) {
        if (current == Phase::SwingBack) open.swingBackSeconds -= stillSeconds;
        Close();
    }
}

}  // namespace game
