// The dirt jobs' drop zones as the training yard, the park and the tutorial lay them out, and
// the tutorial's one-time rating through the real grid.
#include "game/objectives/dirt_job_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "tests/support/dirt_site.h"

namespace {

using engine::Vector3;
using game::DirtJobKind;
using game::DropZone;

// Checks the zone edges and the job ratings by feeding hand-placed load positions to them, with no
// digging. The first two tests call the zone and the job check directly; the last goes through a
// real grid, which finds the load in its zone and reports to a recording result object. Zone sides
// left at kFar are unlimited.
constexpr float kFar = DropZone::Far;

// The sandbox: 3 <= x < 7, z < 0, the floor above -1.2 m.
const DropZone kSandbox{.min = {3, -1.2f, -kFar}, .max = {7, kFar, 0}, .minInclusive = true};
// The tutorial's marked zone: -2.73 < x < 2.74, z > 2.42.
const DropZone kTutorialZone{.min = {-2.73f, -kFar, 2.42f}, .max = {2.74f, kFar, kFar}};

TEST(DropZoneTest, EdgesBelongToTheZoneOnlyWhereItsFlagsSay) {
    struct Case {
        const DropZone& zone;
        Vector3 p;
        bool inside;
        const char* why;
    };
    const DropZone waterBed = dirt_test::WaterTruckBed();
    const DropZone trenchBed = dirt_test::DigTrenchTruckBed();
    // Points sit on an edge or just beside it, where open and closed differ. The sandbox's
    // minInclusive closes x = 3 but not its floor: height is compared strictly even there, so -1.2
    // is out and -1.1 is in.
    const Case cases[] = {
        {kSandbox, {3, 0, -1}, true, "x = 3 is the sandbox's closed side"},
        {kSandbox, {7, 0, -1}, false, "x = 7 is its open side"},
        {kSandbox, {5, 0, 0}, false, "z = 0 is open: a load on the line is outside"},
        {kSandbox, {5, -1.2f, -1}, false, "the floor itself does not count"},
        {kSandbox, {5, -1.1f, -1}, true, "just above the floor"},
        {kTutorialZone, {0, 0, 2.42f}, false, "z = 2.42 is open"},
        {kTutorialZone, {2.73f, 0, 3}, true, "inside the x sides"},
        {kTutorialZone, {-2.73f, 0, 3}, false, "x = -2.73 is open"},
        {waterBed, {7, 1.3f, 6}, true, "the water truck's bed is closed on every side"},
        {waterBed, {10, 1.3f, 9}, true, "both far corners too"},
        {waterBed, {8, 1.25f, 7}, false, "but its floor is exceeded strictly"},
        {trenchBed, {0, 1.4f, -17}, false, "z = -17 is open"},
        {trenchBed, {0, 1.4f, -17.01f}, true, "just behind it"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.zone.Contains(c.p), c.inside) << c.why;
    EXPECT_TRUE(DropZone{}.IsUnbounded());
    EXPECT_FALSE(kSandbox.IsUnbounded());
}

TEST(DirtJobChecksTest, TheMoveDirtJobCountsTheSandboxAgainstTheJobsTotal) {
    // The capture has to exist before the check runs, or the count it logs would be missed.
    engine::LogCapture log;
    // Five of six loads in the sandbox, one beside it: 5/6 is above four fifths.
    std::vector<Vector3> piles(5, Vector3{4, -1, -2});
    piles.push_back({8, -1, -2});
    const game::DirtJobState state{.pileList = piles, .totalNumberOfCubes = 6, .dropZone = kSandbox};
    EXPECT_EQ(game::CheckDirtJob(DirtJobKind::MoveDirt, state), true);
    EXPECT_TRUE(log.Contains("Number of cubes in truck: 5"));
    // The same six piles with a total of 7 give 5/7, about 0.71, below four fifths. Dividing by
    // the length of the pile list would still give 5/6, about 0.83, and pass, so this shows that
    // the job's total is the divisor.
    const game::DirtJobState more{.pileList = piles, .totalNumberOfCubes = 7, .dropZone = kSandbox};
    EXPECT_EQ(game::CheckDirtJob(DirtJobKind::MoveDirt, more), false) << "5 of 7 is not enough";
}

TEST(DirtJobChecksTest, TheTutorialIsRatedOnceAtItsFirstLoadInTheZone) {
    engine::Log::SetEchoToStderr(false);
    // This test has no fixture to reset the runtime, so it does so itself here and again at the
    // end, leaving no objects behind for the next test.
    engine::Runtime::Reset();
    auto* result = engine::SceneObject::Create("Result")->AddComponent<dirt_test::RecordingJobResult>();
    dirt_test::DirtSite site({.xCount = 1, .yCount = 1, .zCount = 1});
    site.grid->levelKind = DirtJobKind::Tutorial;
    site.grid->dropZone = kTutorialZone;
    engine::LogCapture log;

    // z = 1 is short of the zone's 2.42. The load added later at z = 3 is inside, and one load of
    // the two is enough for the rating.
    site.grid->pileList = {{0, 0, 1}};
    site.grid->CheckJob();
    EXPECT_TRUE(result->results.empty()) << "a load outside the zone rates nothing; the next drop tries again";
    site.grid->pileList.push_back({0, 0, 3});
    site.grid->CheckJob();
    // The second check sees the same load in the zone and must add neither a result nor a log
    // line.
    site.grid->CheckJob();
    ASSERT_EQ(result->results.size(), 1u);
    EXPECT_TRUE(result->results[0]);
    EXPECT_EQ(log.Count("TUTORIAL COMPLETE!"), 1);
    engine::Runtime::Reset();
}

}  // namespace
