#pragma once
#include <string>
#include <vector>

#include "engine/core/field_visitor.h"

namespace game {

// One dig cycle: from the start of digging to the bucket back over the dig after dumping.
// Seconds of scaled game time.
struct CycleMetrics {
    float digSeconds = 0.0f;
    float swingLoadedSeconds = 0.0f;
    float dumpSeconds = 0.0f;
    float swingBackSeconds = 0.0f;
    // Bucket fill when the loaded bucket started to swing, percent of the bucket's maxFill.
    float fillAtLiftOffPercent = 0.0f;
    // Degrees the house turned from the dig to the dump.
    float swingDegrees = 0.0f;
    // Units the dump let go, and of those the ones that landed outside the job's target.
    int unitsDropped = 0;
    int unitsSpilled = 0;
    GB_RECORD(digSeconds, swingLoadedSeconds, dumpSeconds, swingBackSeconds, fillAtLiftOffPercent, swingDegrees,
              unitsDropped, unitsSpilled)

    float TotalSeconds() const { return digSeconds + swingLoadedSeconds + dumpSeconds + swingBackSeconds; }
};

// A damaging hit on the machine.
struct DamageEvent {
    // Seconds of game time into the attempt.
    float atSeconds = 0.0f;
    float points = 0.0f;
    // What the machine hit: the site prop's name ("Worker", "Beams"), or "machine".
    std::string what;
    GB_RECORD(atSeconds, points, what)
};

// What a trainer reads off one attempt at a level. Written once, when the level ends.
struct AttemptMetrics {
    std::string level;
    // "Simple" or "Realistic".
    std::string controls;
    // "Finished" (rated), "Crashed" (a failure) or "WaterMain" (the burst pipe).
    std::string outcome;
    int stars = 0;
    bool correctStar = false;
    bool timeStar = false;
    bool damageStar = false;
    // The level stopwatch's seconds, as the result screen shows them.
    float durationSeconds = 0.0f;
    std::vector<CycleMetrics> cycles;
    // Seconds with no joystick deflected.
    float idleSeconds = 0.0f;
    std::vector<DamageEvent> damage;
    float damagePoints = 0.0f;
    // Every unit the bucket let go over the attempt, and those outside the target.
    int unitsDropped = 0;
    int unitsSpilled = 0;
    // Metres between the bucket and the nearest buried utility at its closest; below 0 when the
    // level has none.
    float closestUtilityMeters = -1.0f;
    // Seconds some motion of the machine moved, and the share of those with two or more at once.
    float movingSeconds = 0.0f;
    float multiMotionShare = 0.0f;
    GB_RECORD(level, controls, outcome, stars, correctStar, timeStar, damageStar, durationSeconds, cycles, idleSeconds,
              damage, damagePoints, unitsDropped, unitsSpilled, closestUtilityMeters, movingSeconds, multiMotionShare)

    int CycleCount() const { return static_cast<int>(cycles.size()); }
    // Means over the cycles; 0 without cycles.
    float MeanCycleSeconds() const;
    float MeanFillPercent() const;
    float MeanSwingDegrees() const;
    // Spilled units as a percent of the units dropped; 0 when nothing was dropped.
    float SpillPercent() const;
    bool HasUtility() const { return closestUtilityMeters >= 0.0f; }
};

}  // namespace game
