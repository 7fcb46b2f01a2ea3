// The cycle split on scripted samples with exact answers: quarter-second frames, so every phase
// is a whole number of frames and the sums are exact.
#include "game/report/cycle_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float Frame = 0.25f;
constexpr int MaxFill = 4;

struct Script {
    game::CycleTracker tracker;
    // One frame with this fill and heading; landed units are reported before the sample, as the
    // bucket's drop event comes before the recorder sees the lower fill.
    void Frame_(int fill, float heading, int landedInTarget = 0, int landedOutside = 0) {
        for (int i = 0; i < landedInTarget; ++i) tracker.UnitLanded(true);
        for (int i = 0; i < landedOutside; ++i) tracker.UnitLanded(false);
        tracker.Step({.deltaSeconds = Frame, .fill = fill, .maxFill = MaxFill, .headingDegrees = heading});
    }
    void Hold(int frames, int fill, float heading) {
        for (int i = 0; i < frames; ++i) Frame_(fill, heading);
    }
};

// Cycle 1: a full bucket swung 90 degrees and dumped inside the target. Cycle 2: half a bucket
// swung 45 degrees the other way and spilled.
void PlayTwoCycles(Script& s) {
    s.Hold(4, 0, 0.0f);                                          // reaching down: dig
    for (int fill = 1; fill <= 4; ++fill) s.Frame_(fill, 0.0f);  // four units in
    for (int i = 1; i <= 8; ++i) s.Frame_(4, 10.0f * i);         // lift-off at 10 degrees, on to 80
    s.Frame_(3, 90.0f, 1);                                       // the first unit leaves at 90
    s.Frame_(2, 90.0f, 1);
    s.Frame_(1, 90.0f, 1);
    s.Frame_(0, 90.0f, 1);                                        // empty: the swing back begins
    for (int i = 1; i <= 6; ++i) s.Frame_(0, 90.0f - 15.0f * i);  // back to 0
    s.Frame_(0, 0.0f);                                            // holds still a quarter second: cycle 1 ends

    s.Hold(4, 0, 0.0f);
    s.Frame_(1, 0.0f);
    s.Frame_(2, 0.0f);
    s.Frame_(2, -10.0f);  // lift-off
    for (float h : {-20.0f, -30.0f, -40.0f, -45.0f}) s.Frame_(2, h);
    s.Frame_(1, -45.0f, 0, 1);
    s.Frame_(0, -45.0f, 0, 1);
    for (float h : {-30.0f, -15.0f, 0.0f}) s.Frame_(0, h);
    s.Frame_(0, 0.0f);  // cycle 2 ends
}

TEST(CycleTrackerTest, TwoScriptedCyclesSplitIntoTheirPhases) {
    Script s;
    PlayTwoCycles(s);
    s.tracker.Finish();
    const auto& cycles = s.tracker.Cycles();
    ASSERT_EQ(cycles.size(), 2u);

    // Dig: 4 + 4 frames, and the lift-off frame itself.
    EXPECT_FLOAT_EQ(cycles[0].digSeconds, 2.25f);
    // Swing loaded: 7 frames to 80 degrees and the frame the first unit leaves.
    EXPECT_FLOAT_EQ(cycles[0].swingLoadedSeconds, 2.0f);
    EXPECT_FLOAT_EQ(cycles[0].dumpSeconds, 0.75f);
    // Swing back: six frames of turning; the still frame that ends it is not swinging.
    EXPECT_FLOAT_EQ(cycles[0].swingBackSeconds, 1.5f);
    EXPECT_FLOAT_EQ(cycles[0].TotalSeconds(), 6.5f);
    EXPECT_FLOAT_EQ(cycles[0].fillAtLiftOffPercent, 100.0f);
    EXPECT_FLOAT_EQ(cycles[0].swingDegrees, 90.0f);
    EXPECT_EQ(cycles[0].unitsDropped, 4);
    EXPECT_EQ(cycles[0].unitsSpilled, 0);

    // The still frame that ended cycle 1 starts cycle 2's dig: 1 + 4 + 2 frames and lift-off.
    EXPECT_FLOAT_EQ(cycles[1].digSeconds, 2.0f);
    EXPECT_FLOAT_EQ(cycles[1].swingLoadedSeconds, 1.25f);
    EXPECT_FLOAT_EQ(cycles[1].dumpSeconds, 0.25f);
    EXPECT_FLOAT_EQ(cycles[1].swingBackSeconds, 0.75f);
    EXPECT_FLOAT_EQ(cycles[1].TotalSeconds(), 4.25f);
    EXPECT_FLOAT_EQ(cycles[1].fillAtLiftOffPercent, 50.0f);
    EXPECT_FLOAT_EQ(cycles[1].swingDegrees, 45.0f);
    EXPECT_EQ(cycles[1].unitsDropped, 2);
    EXPECT_EQ(cycles[1].unitsSpilled, 2);

    EXPECT_EQ(s.tracker.UnitsDropped(), 6);
    EXPECT_EQ(s.tracker.UnitsSpilled(), 2);
    // A new cycle has begun digging; with nothing dumped it is not counted.
    EXPECT_EQ(s.tracker.phase(), game::CycleTracker::Phase::Dig);
}

TEST(CycleTrackerTest, EdgesOfACycle) {
    {
        // The attempt ends during the swing back: the cycle counts with the swing it had.
        Script s;
        s.Frame_(4, 0.0f);
        s.Frame_(4, 20.0f);
        s.Frame_(0, 40.0f, 4);
        s.Frame_(0, 30.0f);
        s.tracker.Finish();
        ASSERT_EQ(s.tracker.Cycles().size(), 1u);
        EXPECT_FLOAT_EQ(s.tracker.Cycles()[0].swingBackSeconds, 0.25f);
        EXPECT_FLOAT_EQ(s.tracker.Cycles()[0].swingDegrees, 40.0f);
    }
    {
        // Back for more after starting to swing: the swing so far was digging, and the fill at
        // lift-off is the one the bucket finally left with.
        Script s;
        s.Frame_(2, 0.0f);
        s.Frame_(2, 10.0f);
        s.Frame_(2, 20.0f);
        s.Frame_(3, 20.0f);
        s.Frame_(3, 30.0f);
        s.Frame_(0, 60.0f, 3);
        s.tracker.Finish();
        ASSERT_EQ(s.tracker.Cycles().size(), 1u);
        EXPECT_FLOAT_EQ(s.tracker.Cycles()[0].digSeconds, 1.25f);
        EXPECT_FLOAT_EQ(s.tracker.Cycles()[0].swingLoadedSeconds, 0.25f);
        EXPECT_FLOAT_EQ(s.tracker.Cycles()[0].fillAtLiftOffPercent, 75.0f);
        EXPECT_FLOAT_EQ(s.tracker.Cycles()[0].swingDegrees, 40.0f);
    }
    {
        // A swing past the end of the dial is followed, not read as a turn of 340 degrees.
        Script s;
        s.Frame_(4, 350.0f);
        s.Frame_(4, 10.0f);
        s.Frame_(4, 30.0f);
        s.Frame_(0, 30.0f, 4);
        s.tracker.Finish();
        ASSERT_EQ(s.tracker.Cycles().size(), 1u);
        EXPECT_FLOAT_EQ(s.tracker.Cycles()[0].swingDegrees, 40.0f);
    }
    {
        // Loaded but never let go: no cycle.
        Script s;
        s.Frame_(4, 0.0f);
        s.Frame_(4, 90.0f);
        s.tracker.Finish();
        EXPECT_TRUE(s.tracker.Cycles().empty());
    }
}

}  // namespace
