// The real levels of the training yard, the park and the city played from their first frame to
// the result screen, the way `groundbreaker --headless --autopilot --scene NAME` plays them: the
// autopilot is put into each level as it loads and plays through the on-screen joysticks; the
// level's own checks score it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "engine/time/time.h"
#include "game/autopilot/autopilot.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/dirt/grid/set_dirt_vox_diggable_states.h"
#include "game/shell/level_data.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_runtime.h"

namespace {

struct Job {
    const char* scene;
    const char* result;
    // The level the finish unlocks ("" for none).
    const char* unlocks;
    // Game seconds the autopilot may take at most.
    float maxSeconds;
};

void PrintTo(const Job& job, std::ostream* os) { *os << job.scene; }

// What one play-through left behind.
struct Outcome {
    std::string finalScene;
    std::string dataJson;
    bool correctStar = false;
    bool isFail = false;
    int minutes = 0;
    int seconds = 0;
    int incorrectDug = -1;
    bool timeStar = false;
    // From the rating's log line: the stopwatch's seconds, the level's limit and the frame.
    double levelSeconds = -1.0;
    double limitSeconds = -1.0;
    long long ratedFrame = -1;
};

class LevelPlaythroughTest : public ::testing::TestWithParam<Job> {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override { Close(); }

    Outcome Play(const Job& job, int seed) {
        Close();
        // The wall clock stands still: the level's stopwatch must count the frames' steps.
        engine::Clock::Set([] { return 0.0; });
        testing_support::ResetHeadlessRuntime();
        engine::Random::Seed(static_cast<uint64_t>(seed));
        dataFolder.emplace();
        EXPECT_FALSE(dataFolder->path.empty());
        engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
        game::Autopilot::InstallForLevels(seed);
        Outcome out;
        engine::LogCapture log;
        if (!engine::SceneManager::LoadSceneNow(job.scene)) {
            ADD_FAILURE() << "no scene " << job.scene;
            return out;
        }
        for (float t = 0.0f; t < job.maxSeconds; t += Frame) {
            Step();
            if (engine::SceneManager::GetActiveScene().name != job.scene) break;
            if (const game::GenerateDirtGrid* grid = game::GenerateDirtGrid::instance()) {
                if (const game::SetDirtVoxDiggableStates* rules = grid->setDirtVoxDiggableStates.Get())
                    out.incorrectDug = rules->incorrectDug;
            }
        }
        // The result screen's first second.
        for (int frame = 0; frame < 60; ++frame) Step();
        out.finalScene = engine::SceneManager::GetActiveScene().name;
        std::ifstream file(dataFolder->path / "data.json");
        std::stringstream text;
        text << file.rdbuf();
        out.dataJson = text.str();
        out.correctStar = game::LevelDoneData::correctStar;
        out.isFail = game::LevelDoneData::isFail;
        out.minutes = game::LevelDoneData::minutes;
        out.seconds = game::LevelDoneData::seconds;
        out.timeStar = game::LevelDoneData::timeStar;
        const std::string prefix = std::string("Level ") + job.scene + " time: ";
        for (const engine::LogLine& line : log.Lines()) {
            if (line.text.rfind(prefix, 0) != 0) continue;
            std::sscanf(line.text.c_str() + prefix.size(), "%lf s of %lf s at frame %lld", &out.levelSeconds,
                        &out.limitSeconds, &out.ratedFrame);
        }
        return out;
    }

    void Step() { engine::Runtime::Step(Frame); }

    void Close() {
        engine::Clock::Set(nullptr);
        if (!dataFolder) return;
        engine::Runtime::Reset();
        engine::PrefabLibrary::Clear();
        dataFolder.reset();
    }

    static const nlohmann::json* Record(const nlohmann::json& data, const std::string& key) {
        for (const nlohmann::json& level : data.at("levels"))
            if (level.at("levelName") == key) return &level;
        return nullptr;
    }

    // The game's data folder of the play-through under way.
    std::optional<testing_support::FreshDataFolder> dataFolder;
};

TEST_P(LevelPlaythroughTest, TheAutopilotFinishesTheJobRightAndTheResultIsSaved) {
    const Job& job = GetParam();
    const Outcome first = Play(job, 3);
    ASSERT_EQ(first.finalScene, job.result) << "the level did not end";
    EXPECT_FALSE(first.isFail);
    EXPECT_TRUE(first.correctStar) << "the job's check did not give the correctness star";
    if (first.incorrectDug >= 0) {
        EXPECT_EQ(first.incorrectDug, 0) << "cells dug outside the trench";
    }
    const nlohmann::json data = nlohmann::json::parse(first.dataJson, nullptr, false);
    ASSERT_FALSE(data.is_discarded()) << first.dataJson;
    const nlohmann::json* played = Record(data, job.scene);
    ASSERT_TRUE(played);
    EXPECT_TRUE(played->at("playedOnce").get<bool>());
    EXPECT_GE(played->at("numberOfStars").get<int>(), 1);
    if (*job.unlocks) {
        const nlohmann::json* next = Record(data, job.unlocks);
        ASSERT_TRUE(next);
        EXPECT_FALSE(next->at("isLocked").get<bool>());
    }
    std::printf("%s: %s, correct %d, %02d:%02d (%.3f s at frame %lld), record %s\n", job.scene,
                first.finalScene.c_str(), first.correctStar, first.minutes, first.seconds, first.levelSeconds,
                first.ratedFrame, played->dump().c_str());
    // The level's time is game time: the frames its stopwatch ran (from the level's first frame
    // to the rating) times the step, though the wall clock stood still; the star follows it.
    ASSERT_GT(first.ratedFrame, 1) << "no time line in the log";
    EXPECT_NEAR(first.levelSeconds, static_cast<double>(first.ratedFrame - 1) * Frame, 1e-3);
    EXPECT_EQ(first.timeStar, first.levelSeconds <= first.limitSeconds);
    EXPECT_TRUE(first.timeStar) << "the autopilot finishes within the limit";

    // The same seed plays the same game.
    const Outcome second = Play(job, 3);
    EXPECT_EQ(second.finalScene, first.finalScene);
    EXPECT_EQ(second.dataJson, first.dataJson);
    EXPECT_EQ(second.minutes * 60 + second.seconds, first.minutes * 60 + first.seconds);
}

// The water trench's plans are the biggest the autopilot makes: its first frames build the reach
// table and every bite weighs thousands of candidates. Sliced, no frame's planning spends more
// than the frame's work budget and the one item (a plumb line, a grid row, keeping the finished
// table) that crossed it; none of those comes near a second budget. A job that ends sliced that
// way still earns its stars in time (the test above).
TEST_F(LevelPlaythroughTest, APlannedJobsPlanningStaysWithinTheFrameBudget) {
    const Outcome out = Play(Job{"Dirt2", "Dirt2Result", "Park1", 900.0f}, 1);
    ASSERT_EQ(out.finalScene, "Dirt2Result");
    const int worst = game::Autopilot::WorstPlanFrameWork();
    EXPECT_GE(worst, game::Autopilot::PlanWorkPerFrame) << "the plans were not big enough to need slicing";
    EXPECT_LT(worst, 2 * game::Autopilot::PlanWorkPerFrame);
}

INSTANTIATE_TEST_SUITE_P(TrainingYard, LevelPlaythroughTest,
                         ::testing::Values(Job{"Tutorial1", "Tutorial1Result", "", 300.0f},
                                           // The Realistic scheme: the lesson stores it, the autopilot plays it.
                                           Job{"Tutorial2", "Tutorial2Result", "", 300.0f},
                                           Job{"Dirt1", "Dirt1Result", "Dirt2", 900.0f},
                                           Job{"Dirt2", "Dirt2Result", "Park1", 900.0f},
                                           Job{"DirtBonus", "DirtBonusResult", "", 900.0f}),
                         [](const ::testing::TestParamInfo<Job>& param) { return std::string(param.param.scene); });

INSTANTIATE_TEST_SUITE_P(Park, LevelPlaythroughTest,
                         ::testing::Values(Job{"Park1", "Park1Result", "Park2", 600.0f},
                                           Job{"Park2", "Park2Result", "Park3", 600.0f},
                                           Job{"Park3", "Park3Result", "City1", 600.0f},
                                           // The golf bonus: one star, and it unlocks nothing.
                                           Job{"ParkBonus", "ParkBonusResult", "", 600.0f}),
                         [](const ::testing::TestParamInfo<Job>& param) { return std::string(param.param.scene); });

INSTANTIATE_TEST_SUITE_P(City, LevelPlaythroughTest,
                         ::testing::Values(Job{"City1", "City1Result", "City2", 600.0f},
                                           Job{"City2", "City2Result", "City3", 600.0f},
                                           Job{"City3", "City3Result", "", 900.0f},
                                           // Pachinko: one star, and it unlocks nothing.
                                           Job{"CityBonus", "CityBonusResult", "", 600.0f}),
                         [](const ::testing::TestParamInfo<Job>& param) { return std::string(param.param.scene); });

}  // namespace
