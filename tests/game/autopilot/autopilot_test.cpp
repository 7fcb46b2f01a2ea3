/*
 * Lets the autopilot play the first dirt level through the real scene and checks the outcome, from
 * the arm's geometry up to a whole trench. The driver opens the site, Fly adds a pilot to it, and
 * frames are then stepped either once, to query the arm, or until the pilot reports that it has
 * finished. The arm tests compare a computed bucket with the one the rig shows, while the longer
 * runs compare cubes dug with units in the truck.
 */
#include "game/autopilot/autopilot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "game/dirt/trucks/truck_load_display.h"
#include "tests/support/dirt1_driver.h"

namespace {

using dirt_test::Dirt1Driver;

class AutopilotDirt1Test : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on an open site.
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        ASSERT_TRUE(site.Open());
    }

    // Seed and load limit are set before the first frame is stepped. A limit of 0 is what the
    // whole-trench test passes to play without a set number of loads.
    game::Autopilot* Fly(int seed, int maxLoads) {
        engine::SceneObject* pilot = engine::SceneObject::Create("Autopilot");
        auto* autopilot = pilot->AddComponent<game::Autopilot>();
        autopilot->seed = seed;
        autopilot->maxLoads = maxLoads;
        return autopilot;
    }

    // Runs frames until the autopilot stops or the time runs out; returns the seconds played.
    static float RunUntilDone(game::Autopilot& autopilot, float maxSeconds) {
        float t = 0.0f;
        // The time limit keeps a stuck pilot from hanging the run, so callers check Finished()
        // afterwards.
        while (!autopilot.Finished() && t < maxSeconds) {
            engine::Runtime::Step(Dirt1Driver::Frame);
            t += Dirt1Driver::Frame;
        }
        engine::Runtime::Simulate(2.0f);  // the last drop lands and is counted
        // The two settling seconds are left out of the result, so they do not lower the loads per
        // minute.
        return t;
    }

    // The state a replay has to reproduce: dug cells, pile cubes, the rig's pose.
    std::uint64_t StateHash() const {
        // Bytes are mixed in one at a time by xor and multiply, so their order matters as well as
        // their values.
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](const void* data, size_t size) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        };
        for (const auto& cell : site.grid->Cells()) {
            // A missing cell counts as not dug and still adds its byte, which keeps the later
            // cells at the same place in the sequence.
            const bool dug = cell && cell->isDug;
            mix(&dug, sizeof dug);
        }
        // The raw float bytes go in, so a replay must match bit for bit, not just closely, and the
        // pile must be in the same order.
        for (const engine::Vector3& p : site.grid->pileList) mix(&p, sizeof p);
        for (const game::AnimationValues* c : {&site.rig->boom, &site.rig->stickAndBucket, &site.rig->rotate}) {
            const float v = c->NormalizedTime();
            mix(&v, sizeof v);
        }
        return h;
    }

    // gtest builds a new fixture for each test, so each one gets its own driver.
    Dirt1Driver site;
};

TEST_F(AutopilotDirt1Test, SolvedChannelsPutTheBucketBackWhereTheRigShowedIt) {
    game::Autopilot* autopilot = Fly(1, 1);
    engine::Runtime::Step(Dirt1Driver::Frame);
    game::ArmKinematics& arm = autopilot->Arm();
    for (const game::ArmPose pose :
         {game::ArmPose{0.3f, 0.4f, 0.5f}, game::ArmPose{0.7f, 0.6f, 0.45f}, game::ArmPose{0.1f, 0.8f, 0.1f}}) {
        const engine::Vector3 target = arm.BucketAt(pose);
        // Starts well above the limit, so a Solve that left it unwritten would fail the check
        // below.
        float residual = 1.0f;
        const game::ArmPose solved = arm.Solve(target, &residual);
        EXPECT_LT(residual, 0.05f) << pose.boom << " " << pose.reach << " " << pose.swing;
        // The bucket positions are compared, not the channel values, since what counts is where
        // the bucket ends up.
        const engine::Vector3 reached = arm.BucketAt(solved);
        EXPECT_NEAR(reached.y, target.y, 0.05f);
    }
}

TEST_F(AutopilotDirt1Test, DigsTheTrenchAndLoadsTheTruckThroughTheJoysticks) {
    auto* load = engine::FindObjectOfType<game::TruckLoadDisplay>();
    // Looked up before the pilot starts, so a scene without the display fails here at once and not
    // after minutes of play.
    ASSERT_TRUE(load);
    game::Autopilot* autopilot = Fly(1, 4);
    const float seconds = RunUntilDone(*autopilot, 240.0f);
    ASSERT_TRUE(autopilot->Finished()) << "stuck in state " << static_cast<int>(autopilot->state());
    EXPECT_EQ(autopilot->LoadsTipped(), 4);
    EXPECT_GT(site.DugCells(), 0);
    // Two separate counts of the same digging, the grid's own counter and the cells marked as dug,
    // have to agree.
    EXPECT_EQ(site.grid->numberOfCubesDestroyed, site.DugCells());
    EXPECT_GT(site.LoadsInTruck(), 0);
    EXPECT_EQ(site.LoadsInTruck(), site.DugCells()) << "every unit dug landed in the bed";
    EXPECT_EQ(load->loadsInBed, site.LoadsInTruck());
    EXPECT_TRUE(site.bucket->IsEmpty());
    // Goes into the test report as a property, next to the line printed for the console.
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("unitsInTruck", std::to_string(site.LoadsInTruck()));
    std::printf("autopilot: %d loads, %d units in the truck in %.1f s (%.2f loads/min)\n", autopilot->LoadsTipped(),
                site.LoadsInTruck(), seconds, autopilot->LoadsTipped() * 60.0f / seconds);
}

// The whole job: the job's amount dug and more than four fifths of it in the bed, which is what
// the trench check asks for the correctness star.
TEST_F(AutopilotDirt1Test, PlaysTheWholeTrench) {
    game::Autopilot* autopilot = Fly(1, 0);
    const float seconds = RunUntilDone(*autopilot, 900.0f);
    // Printed before the assertion, so the figures of a stuck run can still be read.
    std::printf(
        "autopilot, whole job: %d loads, %d of %d units in the truck, %d cells dug, in %.1f s (%.2f loads/min)\n",
        autopilot->LoadsTipped(), site.LoadsInTruck(), site.grid->totalNumberOfCubes, site.DugCells(), seconds,
        autopilot->LoadsTipped() * 60.0f / seconds);
    ASSERT_TRUE(autopilot->Finished()) << "stuck in state " << static_cast<int>(autopilot->state());
    EXPECT_GE(site.grid->numberOfCubesInPile, site.grid->totalNumberOfCubes);
    // Both counts are cast because integer division would give 0 for 81 of 100. The comparison is
    // strict: 81 of 100 passes and 80 of 100 does not.
    EXPECT_GT(static_cast<float>(site.LoadsInTruck()) / static_cast<float>(site.grid->totalNumberOfCubes), 0.8f);
}

TEST_F(AutopilotDirt1Test, AFixedSeedPlaysTheSameTwice) {
    std::uint64_t first = 0;
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            // The second run needs an undug trench and an empty truck, so the scene is closed and
            // opened again.
            site.Close();
            ASSERT_TRUE(site.Open());
        }
        game::Autopilot* autopilot = Fly(7, 2);
        RunUntilDone(*autopilot, 120.0f);
        ASSERT_TRUE(autopilot->Finished());
        // Keeps two runs that did nothing from passing as equal.
        EXPECT_GT(site.LoadsInTruck(), 0);
        if (run == 0)
            first = StateHash();
        else
            EXPECT_EQ(StateHash(), first);
    }
}

}  // namespace

namespace {

// The planner's table turned to any swing is where the rig really puts its bucket.
TEST_F(AutopilotDirt1Test, TheReachTableMatchesTheRigAtEverySwing) {
    game::Autopilot* autopilot = Fly(1, 1);
    engine::Runtime::Step(Dirt1Driver::Frame);
    game::ArmKinematics& arm = autopilot->Arm();
    game::ReachTable table;
    ASSERT_TRUE(arm.BuildTable(table));
    for (const float swing : {0.5f, 0.43f, 0.58f, 0.1f}) {
        // The pairs are boom and reach steps in the table, not channel values; Boom(i) and
        // Reach(j) convert them for the rig.
        for (const auto& [i, j] : {std::pair{30, 20}, std::pair{60, 35}, std::pair{90, 10}}) {
            const game::ReachTable::Sample s = table.At(i, j, swing);
            // Show has to come before LiveBox, which reads the box from the pose the rig is in at
            // that moment.
            arm.Show({game::ReachTable::Boom(i), game::ReachTable::Reach(j), swing});
            const game::OrientedBox live = arm.LiveBox();
            EXPECT_NEAR(s.box.center.x, live.center.x, 0.01f) << swing << " " << i << " " << j;
            EXPECT_NEAR(s.box.center.y, live.center.y, 0.01f);
            EXPECT_NEAR(s.box.center.z, live.center.z, 0.01f) << swing << " " << i << " " << j;
            for (int k = 0; k < 3; ++k) {
                // The axes are compared in x and z, the two components that a turn about the
                // vertical changes.
                EXPECT_NEAR(s.box.axis[k].x, live.axis[k].x, 0.01f);
                EXPECT_NEAR(s.box.axis[k].z, live.axis[k].z, 0.01f);
            }
        }
    }
}

TEST_F(AutopilotDirt1Test, AMachineStandingWhereItStoodTakesOverItsTableAndAMovedOneBuildsAnew) {
    game::Autopilot* autopilot = Fly(1, 1);
    engine::Runtime::Step(Dirt1Driver::Frame);
    game::ArmKinematics& arm = autopilot->Arm();
    game::ReachTable first;
    ASSERT_TRUE(arm.BuildTable(first));
    // Kept to prove that the second build leaves the arm in exactly the pose it found.
    const game::ArmPose shown = arm.Current();

    // The counter is static and may already have been raised by earlier tests, so the checks look
    // at the difference from here.
    const int takenBefore = game::ArmKinematics::TablesTakenOver();
    game::ReachTable again;
    ASSERT_TRUE(arm.BuildTable(again));
    EXPECT_EQ(game::ArmKinematics::TablesTakenOver(), takenBefore + 1);
    EXPECT_EQ(arm.Current().boom, shown.boom);
    EXPECT_EQ(arm.Current().reach, shown.reach);
    EXPECT_EQ(arm.Current().swing, shown.swing);
    // Both bounds are inclusive, as a table of N steps has N + 1 entries. Strides of 7 and 3 take
    // a sample spread over the whole table.
    for (int i = 0; i <= game::ReachTable::BoomSteps; i += 7)
        for (int j = 0; j <= game::ReachTable::ReachSteps; j += 3)
            EXPECT_TRUE(game::ReachTable::Same(first.Taken(i, j), again.Taken(i, j))) << i << " " << j;
    ASSERT_EQ(first.PlumbLines(), again.PlumbLines());

    // Moved a metre: every bucket is elsewhere, so the table is built from the rig again.
    engine::Transform& rig = site.rig->transform();
    rig.SetPosition(rig.position() + engine::Vector3{1, 0, 0});
    game::ReachTable moved;
    ASSERT_TRUE(arm.BuildTable(moved));
    // Still one more than at the start, so the third build did not reuse a table.
    EXPECT_EQ(game::ArmKinematics::TablesTakenOver(), takenBefore + 1);
    // The sample follows the rig by the same metre along x, which a table kept from the old
    // position would not show.
    EXPECT_NEAR(moved.Taken(60, 20).box.center.x, first.Taken(60, 20).box.center.x + 1.0f, 1e-3f);
}

}  // namespace
