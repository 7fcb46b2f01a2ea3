// The job checks end in the real score manager here: what each check counts, and the one
// "correct" flag it hands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/dirt/bucket/rock_dig_and_drop_controller.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/objectives/bucket_rock_status_checker.h"
#include "game/objectives/check_dirt_in_collider.h"
#include "game/objectives/dirt_status_checker.h"
#include "game/objectives/done_right.h"
#include "game/objectives/game_objective_task.h"
#include "game/objectives/rock_status_checker.h"
#include "game/objectives/task_complete_manager.h"
#include "game/scoring/score_manager.h"
#include "game/shell/dev_mode.h"
#include "tests/support/dirt_site.h"

using namespace engine;
using game::ScoreManager;

namespace {

// These tests build small scenes, feed each job check a known pile, truck load or bucket, and read
// the outcome from the score manager. The usual path is to create the components, step the runtime
// once, set positions or counts, call the check, then read `scoreCalculated` (was the job rated)
// and `CorrectStar()` (was it rated correct). The fixture supplies one score manager per test.
// Tests that run several cases reset the runtime between them and build the scene again, score
// manager included.
constexpr float kFrame = 1.0f / 64;

class ObjectivesTest : public ::testing::Test {
protected:
    // The reset comes before the score manager is created, so the manager belongs to the new
    // scene. A test that resets again must create another manager and reassign `score`. Those
    // rebuilt managers do not get the "Dirt1" identifier set here.
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Runtime::Reset();
        score = SceneObject::Create("Score")->AddComponent<game::ScoreManager>();
        score->levelIdentifier = "Dirt1";
    }
    // `DevMode::enabled` is a static flag that outlives the scene. Clearing it here, which happens
    // even after a failed ASSERT, keeps developer keys from staying on in the next test.
    void TearDown() override {
        game::DevMode::enabled = false;
        Runtime::Reset();
    }

    // A grid that generates nothing: the checks read its pile list and totals.
    game::GenerateDirtGrid* MakeGrid(int totalNumberOfCubes) {
        auto* grid = SceneObject::Create("Grid")->AddComponent<game::GenerateDirtGrid>();
        grid->shouldGenerateGrid = false;
        grid->totalNumberOfCubes = totalNumberOfCubes;
        return grid;
    }
    // All n cubes share one point, which is enough for checks that only look at positions. n must
    // not be negative: the cast would turn it into a huge size.
    static std::vector<Vector3> Cubes(int n, Vector3 at) { return std::vector<Vector3>(static_cast<size_t>(n), at); }

    ScoreManager* score = nullptr;
};

TEST_F(ObjectivesTest, TheGeneralCheckNeedsMoreThanFourFifthsStrictlyAboveTheBed) {
    struct Case {
        int above;
        int atBedHeight;
        bool correct;
    };
    // 8 of 10 is exactly four fifths, not more; a cube at 1.25 is not above a 1.25 bed.
    for (const Case& c : {Case{8, 0, false}, Case{9, 0, true}, Case{8, 1, false}}) {
        // Each case needs its own manager, otherwise `scoreCalculated` left over from the case
        // before would satisfy the first expectation.
        Runtime::Reset();
        score = SceneObject::Create("Score")->AddComponent<game::ScoreManager>();
        game::GenerateDirtGrid* grid = MakeGrid(10);
        grid->pileList = Cubes(c.above, {1, 1.3f, -18});
        // 1.25 is exact in a float, so this really tests equality with the bed height. If such a
        // cube counted, the third case would have 9 of 10 and pass.
        for (int i = 0; i < c.atBedHeight; ++i) grid->pileList.push_back({1, 1.25f, -18});
        Runtime::Step(kFrame);
        grid->CheckCorrectness();
        EXPECT_TRUE(score->scoreCalculated);
        EXPECT_EQ(score->CorrectStar(), c.correct) << c.above << " above, " << c.atBedHeight << " at the bed";
    }
}

TEST_F(ObjectivesTest, TheTruckRecountCountsFromHeight119AndSideBySide) {
    game::GenerateDirtGrid* grid = MakeGrid(10);
    auto* checker = SceneObject::Create("Dirt")->AddComponent<game::DirtStatusChecker>();
    checker->totalNumberOfDirtCubes = 10;
    auto* dirtTruck = SceneObject::Create("DirtTruck")->AddComponent<game::CheckDirtInCollider>();
    grid->dirtTruck = dirtTruck;
    Runtime::Step(kFrame);
    // An ASSERT, because the last line of the test dereferences `task`.
    ASSERT_NE(checker->task.Get(), nullptr) << "the checker brings its own objective";

    // The sign of x picks the truck and the height decides whether a cube counts at all. {2, 1.19}
    // and {3, 4} go to the dirt truck, {-2, 1.5} and {-2, 1.19} to the rock truck, which gives 2 +
    // 2 = 4 of the 10 needed, so the job stays open.
    grid->pileList = {{2, 1.19f, 3}, {2, 1.18f, 3}, {0, 2, 3}, {-2, 1.5f, 3}, {-2, 1.19f, 3}, {3, 4, 0}};
    dirtTruck->CheckNumberOfCubesInTruck(grid->pileList);
    EXPECT_EQ(checker->dirtCubesInDirtTruck, 2);
    EXPECT_EQ(checker->dirtCubesInRockTruck, 2);
    EXPECT_EQ(checker->DirtCubesMovedFromOriginalLocation(), 4) << "x = 0 and 1.18 count in neither truck";

    // Scooping cubes back out of a truck lowers the count at the next recount.
    grid->pileList.resize(1);
    // A recount replaces the old counts and does not add to them. Only {2, 1.19, 3} is left, so
    // the dirt truck has 1, the rock truck 0 and the sum is 1.
    dirtTruck->CheckNumberOfCubesInTruck(grid->pileList);
    EXPECT_EQ(checker->dirtCubesInDirtTruck, 1);
    EXPECT_EQ(checker->DirtCubesMovedFromOriginalLocation(), 1);
    EXPECT_FALSE(checker->task->IsComplete());
}

TEST_F(ObjectivesTest, ALoadedTruckEndsTheJobDuringTheRecountAndTheSortDecidesCorrectness) {
    game::GenerateDirtGrid* grid = MakeGrid(10);
    SceneObject::Create("Tasks")->AddComponent<game::TaskCompleteManager>();
    auto* checker = SceneObject::Create("Dirt")->AddComponent<game::DirtStatusChecker>();
    checker->totalNumberOfDirtCubes = 10;
    auto* doneRight = SceneObject::Create("DoneRight")->AddComponent<game::DoneRight>();
    // With rocks switched off, DoneRight reports them as correct at a share of 1, so the dirt
    // alone decides here.
    doneRight->checkRocks = false;
    score->doneRight = doneRight;
    auto* truck = SceneObject::Create("Truck")->AddComponent<game::CheckDirtInCollider>();
    grid->dirtTruck = truck;
    Runtime::Step(kFrame);

    // Nine in the dirt truck and one in the rock truck: 90 % sorted right.
    grid->pileList = Cubes(9, {2, 1.5f, 0});
    grid->pileList.push_back({-2, 1.5f, 0});
    grid->pileList.push_back({2, 1.5f, 1});  // beyond the total: the job already ended
    LogCapture log;
    truck->CheckNumberOfCubesInTruck(grid->pileList);
    EXPECT_TRUE(score->scoreCalculated);
    EXPECT_TRUE(score->CorrectStar()) << "DoneRight decides, though the task reported nothing about sorting";
    EXPECT_TRUE(doneRight->dirtCorrect);
    EXPECT_TRUE(doneRight->rockCorrect) << "rocks not checked";
    EXPECT_TRUE(log.Contains("Dirt Complete"));
    // The share shows when the rating happened: at the tenth cube there are 9 of 10 in the dirt
    // truck. Had it waited for the eleventh, the dirt truck would hold 10 and the share would be
    // 1.
    EXPECT_TRUE(log.Contains("DirtPercent: 0.9"));
    EXPECT_TRUE(log.Contains("RockPercent: 1"));
    EXPECT_EQ(log.Count("Correct: True"), 1) << "one rating however often the total is passed";
}

TEST_F(ObjectivesTest, DoneRightNeedsNineTenthsOfEachMaterialInItsOwnTruck) {
    struct Case {
        int dirtInDirtTruck;
        int rocksInRockTruck;
        bool correct;
    };
    // Exactly nine tenths is enough, unlike the general check, which wants more than its limit. 8
    // and 10 make 18 of 20, nine tenths overall, and still fail: the materials are judged
    // separately, so one cannot make up for the other.
    for (const Case& c : {Case{9, 9, true}, Case{8, 10, false}, Case{10, 8, false}}) {
        Runtime::Reset();
        score = SceneObject::Create("Score")->AddComponent<game::ScoreManager>();
        auto* dirt = SceneObject::Create("Dirt")->AddComponent<game::DirtStatusChecker>();
        dirt->totalNumberOfDirtCubes = 10;
        dirt->dirtCubesInDirtTruck = c.dirtInDirtTruck;
        auto* rocks = SceneObject::Create("Rocks")->AddComponent<game::RockStatusChecker>();
        rocks->totalNumberOfRocks = 10;
        rocks->rocksInRockTruck = c.rocksInRockTruck;
        auto* doneRight = SceneObject::Create("DoneRight")->AddComponent<game::DoneRight>();
        LogCapture log;
        EXPECT_EQ(doneRight->CheckCorrectness(), c.correct) << c.dirtInDirtTruck << " " << c.rocksInRockTruck;
        // The rock count and total are logged in every case, including the one where the dirt
        // already falls short.
        EXPECT_TRUE(log.Contains(std::to_string(c.rocksInRockTruck) + "   10"));
    }
}

TEST_F(ObjectivesTest, TheWaterTrenchFailsOnOneCellTooManyDugOutsideItWhateverTheTruckHolds) {
    using namespace dirt_test;
    for (int outside : {1, 2}) {
        Runtime::Reset();
        score = SceneObject::Create("Score")->AddComponent<game::ScoreManager>();
        // A trench over z 1..2, three layers deep, 12 cells; 10 must be dug, 1 stray cell allowed.
        DirtSite site({.xCount = 2,
                       .yCount = 5,
                       .zCount = 4,
                       .withRules = true,
                       .minZ = 1,
                       .maxZ = 2,
                       .maxY = 2,
                       .totalCorrectDug = 10,
                       .maxIncorrectDugAllowed = 1});
        // y is the outer loop and y 0 is the top layer, so each layer is opened completely before
        // the one below it. 3 layers x 2 z x 2 x gives the 12 cells.
        for (int y = 0; y <= 2; ++y)
            for (int z = 1; z <= 2; ++z)
                for (int x = 0; x < 2; ++x) site.Dig(x, y, z);
        // 12 is above the required 10, so a failure further down can only come from the stray
        // cells.
        ASSERT_EQ(site.rules->correctDug, 12);
        site.Dig(0, 0, 0);
        // The stray cells lie on either side of the trench's z 1..2, at z 0 and z 3. One is within
        // the allowance of 1, two exceed it.
        if (outside == 2) site.Dig(1, 0, 3);
        site.grid->pileList = Cubes(12, {8, 1.5f, 7});  // every cube in the truck bed
        LogCapture log;
        site.grid->levelKind = game::DirtJobKind::WaterTrench;
        site.grid->dropZone = WaterTruckBed();
        site.grid->CheckJob();
        EXPECT_TRUE(score->scoreCalculated);
        EXPECT_EQ(score->CorrectStar(), outside == 1) << outside << " cells dug outside";
        // The digging is judged before the load: with two stray cells the check ends without
        // counting the truck, so the log line is absent although all 12 cubes are there.
        EXPECT_EQ(log.Contains("Number of cubes in truck: 12"), outside == 1) << "nothing counted when dug wrong";
    }
}

TEST_F(ObjectivesTest, BackfillCountsCellsThatWereNeverDugAsFilled) {
    using namespace dirt_test;
    // Three layers, the top two dug at start; the bottom layer was never dug.
    DirtSite site({.xCount = 2, .yCount = 3, .zCount = 2, .backFill = true, .totalNumberOfCubes = 12});
    site.Cell(0, 0, 0)->Fill();
    site.Cell(1, 0, 0)->Fill();
    site.Cell(0, 1, 0)->Fill();
    site.Cell(1, 1, 0)->Fill();
    site.Cell(0, 1, 1)->Fill();
    LogCapture log;
    site.grid->CheckJob();
    // 4 never dug + 5 refilled = 9 of 12: three quarters, not enough.
    EXPECT_TRUE(log.Contains("Number of cubes backfilled = 9"));
    // Together with the second site this brackets the limit: 9 of 12 (75 %) fails and 11 of 12
    // (about 92 %) passes.
    EXPECT_FALSE(score->CorrectStar());

    Runtime::Reset();
    score = SceneObject::Create("Score")->AddComponent<game::ScoreManager>();
    DirtSite again({.xCount = 2, .yCount = 3, .zCount = 2, .backFill = true, .totalNumberOfCubes = 12});
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 2; ++x) {
            again.Cell(x, 1, z)->Fill();
            // x + z < 2 leaves out only x 1, z 1, so a single top cell stays open.
            if (x + z < 2) again.Cell(x, 0, z)->Fill();
        }
    again.grid->CheckJob();  // 4 + 4 + 3 = 11 of 12
    EXPECT_TRUE(score->CorrectStar());
}

TEST_F(ObjectivesTest, RocksCompleteOnlyOnALandingWithBothBucketsEmpty) {
    SceneObject::Create("Tasks")->AddComponent<game::TaskCompleteManager>();
    auto* rocks = SceneObject::Create("Rocks")->AddComponent<game::RockStatusChecker>();
    rocks->totalNumberOfRocks = 2;
    SceneObject* machine = SceneObject::Create("Bucket");
    machine->transform().SetRotation(Quaternion::Euler(0, 0, 90));  // curled in, not dumping
    machine->AddComponent<game::BucketDigAndDropController>();
    auto* rockBucket = machine->AddComponent<game::RockDigAndDropController>();
    Runtime::Step(kFrame);
    EXPECT_FALSE(game::RockStatusChecker::isComplete);

    rocks->AddRocksMovedFromOriginalLocation();
    // The next landing is the second of two, so only the fill of 1 holds completion back.
    rockBucket->currentFill = 1;  // the last rock is still in the bucket
    rocks->AddRocksMovedFromOriginalLocation();
    EXPECT_FALSE(rocks->task->IsComplete());
    EXPECT_FALSE(score->scoreCalculated);
    rockBucket->currentFill = 0;
    LogCapture log;
    // The third landing reported for a total of two. Completion is decided inside this call, and
    // with the fill back at 0 it goes through.
    rocks->AddRocksMovedFromOriginalLocation();
    EXPECT_TRUE(rocks->task->IsComplete());
    EXPECT_TRUE(game::RockStatusChecker::isComplete);
    EXPECT_TRUE(log.Contains("Rocks Complete"));
    EXPECT_TRUE(score->scoreCalculated);
}

TEST_F(ObjectivesTest, EveryTargetBucketMustBeFilledBeforeTheJobEnds) {
    SceneObject::Create("Tasks")->AddComponent<game::TaskCompleteManager>();
    auto* left = SceneObject::Create("PlanterLeft")->AddComponent<game::BucketRockStatusChecker>();
    left->bucketID = "Left";
    left->targetRocks = 2;
    auto* right = SceneObject::Create("PlanterRight")->AddComponent<game::BucketRockStatusChecker>();
    right->bucketID = "Right";
    right->targetRocks = 1;
    Runtime::Step(kFrame);
    LogCapture log;
    right->AddRocksInBucket();
    EXPECT_TRUE(log.Contains("Bucket Rocks Complete: Right"));
    // Left now has 1 of 2 while Right is full, so one finished bucket does not end the job. Each
    // checker keeps its own count and target.
    left->AddRocksInBucket();
    EXPECT_FALSE(score->scoreCalculated);
    left->AddRocksInBucket();
    EXPECT_EQ(left->RocksInBucket(), 2);
    EXPECT_TRUE(score->scoreCalculated);
    EXPECT_TRUE(score->CorrectStar());
}

TEST_F(ObjectivesTest, TheFinishKeyWorksOnlyInDeveloperMode) {
    // No cube is ever moved, so the 5 are never reached and only the key can end the job.
    SceneObject::Create("Dirt")->AddComponent<game::DirtStatusChecker>()->totalNumberOfDirtCubes = 5;
    Runtime::Step(kFrame);
    // The order matters: both passes share one score manager, and once the job is rated
    // `scoreCalculated` would still be true in a later pass with developer mode off.
    for (bool developer : {false, true}) {
        game::DevMode::enabled = developer;
        Input::QueueKey(KeyCode::W, true);
        Runtime::Step(kFrame);
        // The release gets a frame of its own, so the second pass starts with W up and its press
        // is a new one.
        Input::QueueKey(KeyCode::W, false);
        Runtime::Step(kFrame);
        EXPECT_EQ(score->scoreCalculated, developer);
    }
    EXPECT_TRUE(score->CorrectStar());
}

TEST_F(ObjectivesTest, ASecondDirtCheckerRemovesItself) {
    auto* first = SceneObject::Create("Dirt")->AddComponent<game::DirtStatusChecker>();
    // A Handle turns false when its object is destroyed, which the last expectation relies on. A
    // raw pointer would be left dangling after the step.
    Handle<SceneObject> second(SceneObject::Create("Dirt2"));
    second->AddComponent<game::DirtStatusChecker>();
    Runtime::Step(kFrame);
    EXPECT_EQ(game::DirtStatusChecker::instance(), first);
    EXPECT_FALSE(second) << "its object is gone";
}

}  // namespace
