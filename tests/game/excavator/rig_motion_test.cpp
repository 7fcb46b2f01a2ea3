/*
 * Checks the arithmetic that moves the machine's channels, using plain numbers without a scene or
 * frames. Each RigMotion function gets the current value and a step or limit and returns the new
 * value, so every row stands alone and order does not matter. Times normally run from 0 to 1, and
 * a blocked direction returns the time it was given.
 */
#include "game/excavator/rig_motion.h"

#include <gtest/gtest.h>

namespace {

using game::ConstraintType;
using game::RigMotion;

// A blocked Max channel may only fall and a blocked Min channel may only rise. The allowed
// direction is still clamped: 0.1 - 0.3 gives 0, not -0.2. Unblocked rows move either way whatever
// their constraint.
TEST(RigMotionTest, LinearStepClampsFreeChannelsAndKeepsBlockedOnesOnTheirSide) {
    struct Case {
        float t, delta;
        bool blocked;
        ConstraintType constraint;
        float expected;
    };
    for (const Case& c : {
             Case{0.4f, 0.3f, false, ConstraintType::Max, 0.7f},
             Case{0.9f, 0.3f, false, ConstraintType::Max, 1.0f},
             Case{0.1f, -0.3f, false, ConstraintType::Max, 0.0f},
             Case{0.4f, 0.3f, true, ConstraintType::Max, 0.4f},   // toward 1: held
             Case{0.4f, -0.3f, true, ConstraintType::Max, 0.1f},  // toward 0: allowed
             Case{0.1f, -0.3f, true, ConstraintType::Max, 0.0f},
             Case{0.4f, -0.3f, true, ConstraintType::Min, 0.4f},
             Case{0.4f, 0.3f, true, ConstraintType::Min, 0.7f},
             Case{0.9f, 0.3f, true, ConstraintType::Min, 1.0f},
         }) {
        // The row's inputs go into the message because all rows share this one expectation.
        EXPECT_NEAR(RigMotion::LinearStep(c.t, c.delta, c.blocked, c.constraint), c.expected, 1e-6f)
            << c.t << " " << c.delta << " " << c.blocked;
    }
}

// The step is subtracted: 0.5 with d = 0.1 gives 0.4. Without loop the result is clamped to 0..1;
// with loop it may leave that range, and -0.05 or 1.05 is returned unwrapped.
TEST(RigMotionTest, TheSwingRunsTheOtherWayAndEachBlockedSideHoldsOneDirection) {
    struct Case {
        float t, d;
        bool leftFree, rightFree, loop;
        float expected;
    };
    for (const Case& c : {
             Case{0.5f, 0.1f, true, true, false, 0.4f},  // joystick right lowers the time
             Case{0.05f, 0.1f, true, true, false, 0.0f},
             Case{0.95f, -0.1f, true, true, false, 1.0f},
             Case{0.05f, 0.1f, true, true, true, -0.05f},  // looping passes 0
             Case{0.95f, -0.1f, true, true, true, 1.05f},
             Case{0.5f, 0.1f, true, false, false, 0.5f},  // blocked right: no further right
             Case{0.5f, -0.1f, true, false, false, 0.6f},
             Case{0.95f, -0.1f, true, false, false, 1.0f},
             Case{0.95f, -0.1f, true, false, true, 1.05f},
             Case{0.5f, -0.1f, false, true, false, 0.5f},  // blocked left: no further left
             Case{0.5f, 0.1f, false, true, false, 0.4f},
             Case{0.05f, 0.1f, false, true, true, -0.05f},
             // Both blocked: the checks run in turn on the value the previous one left.
             Case{0.5f, 0.1f, false, false, false, 0.4f},
             Case{0.5f, -0.1f, false, false, false, 0.6f},
         }) {
        EXPECT_NEAR(RigMotion::SwingStep(c.t, c.d, c.leftFree, c.rightFree, c.loop), c.expected, 1e-6f)
            << c.t << " " << c.d << " left " << c.leftFree << " right " << c.rightFree << " loop " << c.loop;
    }
}

// With both sides blocked this differs from SwingStep: a step right is held at 0.5, while a step
// left still moves to 0.6. SwingStep lets both through.
TEST(RigMotionTest, TheAlternateSwingTakesOneBranch) {
    EXPECT_NEAR(RigMotion::AlternateSwingStep(0.5f, 0.1f, true, true), 0.4f, 1e-6f);
    EXPECT_NEAR(RigMotion::AlternateSwingStep(0.5f, -0.1f, false, true), 0.5f, 1e-6f);
    EXPECT_NEAR(RigMotion::AlternateSwingStep(0.5f, 0.1f, false, true), 0.4f, 1e-6f);
    EXPECT_NEAR(RigMotion::AlternateSwingStep(0.5f, 0.1f, true, false), 0.5f, 1e-6f);
    EXPECT_NEAR(RigMotion::AlternateSwingStep(0.5f, -0.1f, false, false), 0.6f, 1e-6f);
    EXPECT_NEAR(RigMotion::AlternateSwingStep(0.5f, 0.1f, false, false), 0.5f, 1e-6f);
}

TEST(RigMotionTest, TheDeadZoneCutsStrictlyInsideItsRadiusWithoutRescaling) {
    EXPECT_EQ(RigMotion::DeadZone(0.19f, 0.2f), 0.0f);
    EXPECT_EQ(RigMotion::DeadZone(0.2f, 0.2f), 0.2f);
    EXPECT_EQ(RigMotion::DeadZone(-0.19f, 0.2f), 0.0f);
    EXPECT_EQ(RigMotion::DeadZone(-0.2f, 0.2f), -0.2f);
    EXPECT_EQ(RigMotion::DeadZone(0.7f, 0.2f), 0.7f);
    EXPECT_EQ(RigMotion::DeadZone(0.01f, 0.0f), 0.01f);
}

}  // namespace
