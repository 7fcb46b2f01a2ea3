// The recorder in the real Dirt1, on a scripted run whose answers the script knows: three idle
// seconds, a full cycle into the truck, a second cycle tipped a quarter turn aside (spilled on
// the ground), one hit on the worker through his own hit volume, then the rating. The attempt
// then goes through the history and the CSV export.
#include "game/report/attempt_recorder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/hazards/worker_hit_controller.h"
#include "game/report/attempt_history.h"
#include "game/report/attempt_recorder.h"
#include "game/report/history_export.h"
#include "game/scoring/score_manager.h"
#include "tests/support/child_guard.h"
#include "tests/support/data_folder.h"
#include "tests/support/dirt1_driver.h"

namespace {

std::vector<std::string> SplitCsvLine(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.push_back(cell);
    return cells;
}

class AttemptRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stopwatch reads the game's unscaled clock, as in a headless run.
        engine::Clock::Set([] { return engine::Time::unscaledTime; });
        game::AttemptRecorder::InstallForLevels();
        game::AttemptRecorder::attemptSink = nullptr;
        game::AttemptRecorder::ForgetLastAttempt();
    }
    void TearDown() override {
        driver.Close();
        engine::Clock::Set(nullptr);
    }
    dirt_test::Dirt1Driver driver;
};

TEST_F(AttemptRecorderTest, AScriptedRunOfTwoCyclesWithASpillAndAHit) {
    ASSERT_TRUE(driver.Open());
    game::AttemptRecorder* recorder = engine::FindObjectOfType<game::AttemptRecorder>();
    ASSERT_TRUE(recorder) << "the level scene got no recorder";
    auto* rig = driver.rig;
    auto* bucket = driver.bucket;

    engine::Runtime::RunFrames(180);  // hands off for three seconds

    auto frames = [] { return engine::Time::frameCount; };
    const int64_t start1 = frames();
    driver.DigScoop();
    const int scooped1 = bucket->currentFill;
    ASSERT_GT(scooped1, 0);
    driver.SwingToTruck();
    driver.Dump();
    const int64_t swingBack1 = frames();
    driver.SwingToTrench();
    const int64_t end1 = frames();
    const int inTruck = driver.LoadsInTruck();
    EXPECT_GT(inTruck, 0);

    driver.DigScoop();
    const int scooped2 = bucket->currentFill;
    ASSERT_GT(scooped2, 0);
    driver.SwingTo(0.25f);  // a quarter turn aside, over open ground
    driver.Dump();
    driver.SwingToTrench();
    const int64_t end2 = frames();
    EXPECT_EQ(driver.LoadsInTruck(), inTruck) << "the second load was meant to miss the truck";

    engine::SceneObject* worker = engine::SceneObject::Find("Site/Worker/HitVolume");
    ASSERT_TRUE(worker);
    engine::SceneObject* machinePart = engine::SceneObject::FindWithTag("Player");
    ASSERT_TRUE(machinePart && machinePart->GetComponent<engine::Collider>());
    worker->GetComponent<game::WorkerHitController>()->OnTriggerEnter(*machinePart->GetComponent<engine::Collider>());
    engine::Runtime::RunFrames(30);

    game::ScoreManager::instance()->CalculateScore(false);
    engine::Runtime::Step(dirt_test::Dirt1Driver::Frame);
    ASSERT_TRUE(recorder->Recorded());
    const game::AttemptMetrics m = recorder->Metrics();
    const float dt = dirt_test::Dirt1Driver::Frame;

    ASSERT_EQ(m.CycleCount(), 2);
    // Each cycle runs from its first motion until the house has settled after the swing back
    // (a quarter second after it stops, which the next cycle's dig takes over).
    EXPECT_NEAR(m.cycles[0].TotalSeconds(), static_cast<float>(end1 - start1) * dt, 0.35f);
    EXPECT_NEAR(m.cycles[1].TotalSeconds(), static_cast<float>(end2 - end1) * dt, 0.35f);
    EXPECT_GE(m.cycles[0].swingBackSeconds, static_cast<float>(end1 - swingBack1) * dt - 0.05f);
    EXPECT_GT(m.cycles[0].digSeconds, 0.5f);
    EXPECT_GT(m.cycles[0].swingLoadedSeconds, 0.5f);
    EXPECT_GT(m.cycles[0].dumpSeconds, 0.0f);
    // Fill as it left the dig.
    EXPECT_FLOAT_EQ(m.cycles[0].fillAtLiftOffPercent, 100.0f * scooped1 / bucket->maxFill);
    EXPECT_FLOAT_EQ(m.cycles[1].fillAtLiftOffPercent, 100.0f * scooped2 / bucket->maxFill);
    // Half a turn to the truck, a quarter turn aside.
    EXPECT_NEAR(m.cycles[0].swingDegrees, 180.0f, 8.0f);
    EXPECT_NEAR(m.cycles[1].swingDegrees, 90.0f, 8.0f);
    // The spill: every unit of the second load, none of the first.
    EXPECT_EQ(m.cycles[0].unitsDropped, scooped1);
    EXPECT_EQ(m.cycles[0].unitsSpilled, 0);
    EXPECT_EQ(m.cycles[1].unitsDropped, scooped2);
    EXPECT_EQ(m.cycles[1].unitsSpilled, scooped2);
    EXPECT_EQ(m.unitsSpilled, scooped2);
    EXPECT_EQ(m.unitsDropped, scooped1 + scooped2);
    // The hit, by what was hit.
    ASSERT_EQ(m.damage.size(), 1u);
    EXPECT_EQ(m.damage[0].what, "Worker");
    EXPECT_FLOAT_EQ(m.damage[0].points, 1.0f);
    EXPECT_FLOAT_EQ(m.damagePoints, 1.0f);
    // The three hands-off seconds, the releases between moves and the wait after the hit.
    EXPECT_GE(m.idleSeconds, 3.0f + 30 * dt - 0.01f);
    EXPECT_LE(m.idleSeconds, 3.0f + 30 * dt + 2.5f);
    // One finger at a time: never two motions at once.
    EXPECT_GT(m.movingSeconds, 5.0f);
    EXPECT_LT(m.multiMotionShare, 0.02f);
    // The training yard has no buried utility.
    EXPECT_FALSE(m.HasUtility());
    EXPECT_EQ(m.controls, "Simple");
    EXPECT_EQ(m.outcome, "Finished");
    EXPECT_EQ(m.level, "Dirt1");
    EXPECT_NEAR(m.durationSeconds, static_cast<float>(frames()) * dt, 0.2f);
    EXPECT_EQ(m.stars, game::ScoreManager::instance()->EarnedStars());
    (void)rig;

    // GB_REPORT_KEEP_HISTORY=FILE adds this attempt to that history too (pictures of the report
    // after a poor run: groundbreaker --scene Report --data-dir the file's folder).
    if (const char* keep = std::getenv("GB_REPORT_KEEP_HISTORY")) {
        game::AttemptHistory kept(keep);
        kept.Store(m);
        EXPECT_TRUE(kept.Flush());
    }

    // The history holds it as measured, and the export writes it in one row.
    const std::vector<game::StoredAttempt> stored = game::AttemptHistory::Shared().Load();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].metrics.CycleCount(), 2);
    EXPECT_EQ(stored[0].metrics.damage.size(), 1u);
    EXPECT_FLOAT_EQ(stored[0].metrics.cycles[1].swingDegrees, m.cycles[1].swingDegrees);
    EXPECT_EQ(stored[0].metrics.unitsSpilled, m.unitsSpilled);
    std::istringstream csv(game::HistoryExport::Csv(stored));
    std::string header, row, extra;
    ASSERT_TRUE(std::getline(csv, header));
    ASSERT_TRUE(std::getline(csv, row));
    EXPECT_FALSE(std::getline(csv, extra));
    const auto names = SplitCsvLine(header);
    const auto cells = SplitCsvLine(row);
    ASSERT_EQ(names.size(), cells.size());
    auto cell = [&](const std::string& name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return cells[i];
        ADD_FAILURE() << "no column " << name;
        return std::string();
    };
    EXPECT_EQ(cell("dig cycles (count)"), "2");
    EXPECT_EQ(cell("units spilled (count)"), std::to_string(scooped2));
    EXPECT_EQ(cell("damage hits (what@s)").substr(0, 7), "Worker@");
    EXPECT_EQ(cell("closest to buried utility (m)"), "none");
}

TEST_F(AttemptRecorderTest, TheWaterMainDistanceOfDirt2) {
    testing_support::ResetHeadlessRuntime();
    testing_support::FreshDataFolder folder;
    engine::Content::Install();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Dirt2"));
    engine::Runtime::Step(dirt_test::Dirt1Driver::Frame);
    const game::GenerateDirtGrid* grid = game::GenerateDirtGrid::instance();
    ASSERT_TRUE(grid && grid->setDirtVoxDiggableStates);
    const auto& rules = *grid->setDirtVoxDiggableStates;
    const float cell = game::GenerateDirtGrid::oneFeetInMeters;
    // The top of the pipe layer, in the middle of the trench's z range.
    const engine::Vector3 onPipe = grid->GridPointToWorld(
        {1.0f, static_cast<float>(rules.pipeLayer), 0.5f * static_cast<float>(rules.minZ + rules.maxZ)});
    const engine::Vector3 top = onPipe + engine::Vector3{0, cell * 0.5f, 0};
    EXPECT_NEAR(game::AttemptRecorder::DistanceToWaterMain(*grid, top), 0.0f, 1e-4f);
    EXPECT_NEAR(game::AttemptRecorder::DistanceToWaterMain(*grid, top + engine::Vector3{0, 1.0f, 0}), 1.0f, 1e-4f);
    // Beside the trench's z range, at the pipe's height.
    const engine::Vector3 side = grid->GridPointToWorld(
        {1.0f, static_cast<float>(rules.pipeLayer), static_cast<float>(rules.maxZ) + 0.5f + 2.0f / cell});
    EXPECT_NEAR(game::AttemptRecorder::DistanceToWaterMain(*grid, side), 2.0f, 1e-3f);
    engine::Runtime::Reset();
}

// A store that committed survives the process being killed right after.
TEST_F(AttemptRecorderTest, TheHistorySurvivesAKill) {
    testing_support::FreshDataFolder folder;
    const std::filesystem::path file = folder.path / game::AttemptHistory::FileName;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // It dies with the test, should the test be killed first.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        game::AttemptHistory history(file);
        for (int i = 0; i < 3; ++i) history.Store(game::AttemptMetrics{.level = "Dirt1", .stars = i});
        history.Flush();
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    const std::optional<int> status = testing_support::WaitForChild(child, 60);
    ASSERT_TRUE(status) << "the child had not ended after 60 s";
    ASSERT_TRUE(WIFSIGNALED(*status));
    game::AttemptHistory history(file);
    const auto stored = history.Load();
    ASSERT_EQ(stored.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i].number, i + 1);
        EXPECT_EQ(stored[i].metrics.stars, i);
    }
    EXPECT_EQ(history.LoadLevel("Dirt2").size(), 0u);
}

}  // namespace
