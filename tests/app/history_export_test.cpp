// The history from the command line: the game's executable plays Dirt1 with the autopilot
// headless and then exports its data folder's history; the CSV has a header naming every column
// with its unit and one row with every metric filled. This test plays the same run in process,
// without a recorder, counting the bucket's dumps and the fill each left with on its own, and the
// row must agree with it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "engine/time/time.h"
#include "game/autopilot/autopilot.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/report/play_tape.h"
#include "game/scoring/score_manager.h"
#include "tests/support/child_guard.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_runtime.h"
#include "tests/support/temp_folder.h"

namespace {

// The game's executable with arguments, its output in a log of its own; its exit code, or -1 when
// a signal ended it or it had not ended after five minutes (the guard then stopped it).
int RunGame(const std::vector<std::string>& arguments) {
    const testing_support::TempFolder logs;
    const testing_support::ChildRun run =
        testing_support::RunGuarded(GB_GROUNDBREAKER_EXE, arguments, logs / "game.log", 300);
    if (!run.exitCode || *run.exitCode >= 128) {
        std::cout << run.output;
        return -1;
    }
    return *run.exitCode;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted) {
            cells.push_back(cell);
            cell.clear();
        } else
            cell += c;
    }
    cells.push_back(cell);
    return cells;
}

struct Dumps {
    int count = 0;
    double meanFillPercent = 0.0;
};

// Dirt1 as `groundbreaker --headless --autopilot --scene Dirt1 --seed 1` plays it, counting every
// time the bucket empties and the most it held since it was last empty, until the level is rated.
Dumps PlayInProcess(int frames) {
    testing_support::FreshDataFolder data;
    double now = 0.0;
    engine::Clock::Set([&now] { return now; });
    testing_support::ResetHeadlessRuntime();
    engine::Random::Seed(1);
    engine::Content::Install();
    game::Autopilot::InstallForLevels(1);
    // The game records every level it plays, and the recording is what the level reads.
    game::PlayTape::Instance().SetRecording(true);
    Dumps out;
    if (!engine::SceneManager::LoadSceneNow("Dirt1")) return out;
    int held = 0, last = 0, maxFill = 0;
    double fillSum = 0.0;
    for (int frame = 0; frame < frames; ++frame) {
        now += 1.0 / 60.0;
        engine::Runtime::Step(1.0f / 60.0f);
        const game::ScoreManager* score = game::ScoreManager::instance();
        if (!score || score->scoreCalculated) break;
        const auto* bucket = engine::FindObjectOfType<game::BucketDigAndDropController>();
        if (!bucket) continue;
        maxFill = bucket->maxFill;
        held = std::max(held, bucket->currentFill);
        if (last > 0 && bucket->currentFill == 0) {
            ++out.count;
            fillSum += held;
            held = 0;
        }
        last = bucket->currentFill;
    }
    if (out.count > 0 && maxFill > 0) out.meanFillPercent = 100.0 * fillSum / out.count / maxFill;
    engine::Runtime::Reset();
    engine::PrefabLibrary::Clear();
    engine::Clock::Set(nullptr);
    game::PlayTape::Instance().SetRecording(false);
    return out;
}

TEST(HistoryExportTest, TheAutopilotsDirt1RunExportsOneFullRowThatAgreesWithTheRun) {
    testing_support::TempFolder folder;
    const std::string dir = (folder.path / "data").string();
    const std::string csv = (folder.path / "out.csv").string();
    ASSERT_EQ(RunGame({"--headless", "--autopilot", "--scene", "Dirt1", "--frames", "30000", "--seed", "1",
                       "--data-dir", dir}),
              0);
    ASSERT_EQ(RunGame({"--export-history", csv, "--data-dir", dir}), 0);

    std::ifstream in(csv);
    std::string header, row, extra;
    ASSERT_TRUE(std::getline(in, header));
    ASSERT_TRUE(std::getline(in, row));
    EXPECT_FALSE(std::getline(in, extra) && !extra.empty()) << "one attempt, one row";
    const auto names = Cells(header);
    const auto cells = Cells(row);
    ASSERT_EQ(names.size(), cells.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // Every column names its unit in brackets.
        EXPECT_NE(names[i].find(" ("), std::string::npos) << names[i];
        EXPECT_EQ(names[i].back(), ')') << names[i];
        EXPECT_FALSE(cells[i].empty()) << names[i] << " is empty";
    }
    auto cell = [&](const std::string& name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return cells[i];
        ADD_FAILURE() << "no column " << name;
        return std::string("0");
    };
    EXPECT_EQ(cell("level (key)"), "Dirt1");
    EXPECT_EQ(cell("outcome (Finished/Crashed/WaterMain)"), "Finished");

    const Dumps played = PlayInProcess(30000);
    ASSERT_GT(played.count, 0);
    EXPECT_EQ(std::stoi(cell("dig cycles (count)")), played.count);
    EXPECT_NEAR(std::stod(cell("mean fill at lift-off (% of max fill)")), played.meanFillPercent, 0.05);
}

}  // namespace
