// Play that repeats: a level given the same seed and the same joystick values at the same
// steps ends in the same state, bit for bit; the autopilot's recorded attempts play again to
// the same stars, time, damage and final state; and a recording refuses a level that changed.
#include <gtest/gtest.h>

#include <optional>

#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "engine/time/time.h"
#include "game/autopilot/autopilot.h"
#include "game/report/attempt_recorder.h"
#include "game/report/play_state_hash.h"
#include "game/report/play_tape.h"
#include "game/report/replay_runner.h"
#include "game/scoring/score_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/dirt1_driver.h"
#include "tests/support/headless_runtime.h"

namespace {

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::Set([] { return engine::Time::unscaledTime; });
        game::AttemptRecorder::InstallForLevels();
        game::AttemptRecorder::attemptSink = [](const game::AttemptMetrics&) {};
        game::PlayTape::Instance().SetRecording(true);
    }
    void TearDown() override {
        game::PlayTape::Instance().SetRecording(false);
        game::AttemptRecorder::attemptSink = nullptr;
        engine::Clock::Set(nullptr);
    }

    // Dirt1 played by fingers on its joysticks: one scoop, a swing to the truck (a frame later
    // with oneFrameLate) and a dump. The state hash a second after.
    uint64_t ScriptedDirt1(bool oneFrameLate = false) {
        engine::Random::Seed(7);
        dirt_test::Dirt1Driver driver;
        if (!driver.Open()) return 0;
        driver.DigScoop();
        if (oneFrameLate) engine::Runtime::Step(dirt_test::Dirt1Driver::Frame);
        driver.SwingToTruck();
        driver.Dump();
        engine::Runtime::RunFrames(60);
        const uint64_t hash = game::PlayStateHash::OfScene();
        driver.Close();
        return hash;
    }

    // The autopilot's attempt at level from a fresh game seeded with 1, as recorded.
    std::optional<game::PlayRecording> AutopilotAttempt(const std::string& level) {
        testing_support::FreshDataFolder data;
        testing_support::ResetHeadlessRuntime();
        engine::Random::Seed(1);
        engine::Content::Install();
        game::Autopilot::InstallForLevels(1);
        const std::optional<game::PlayRecording> before = game::AttemptRecorder::LastRecording();
        if (!engine::SceneManager::LoadSceneNow(level)) return std::nullopt;
        std::optional<game::PlayRecording> out;
        for (int frame = 0; frame < 40000; ++frame) {
            engine::Runtime::Step(1.0f / 60.0f);
            const game::ScoreManager* score = game::ScoreManager::instance();
            if (score && score->scoreCalculated) break;
        }
        if (const auto& last = game::AttemptRecorder::LastRecording(); last && last->level == level)
            if (!before || before->stateHash != last->stateHash || before->frames.size() != last->frames.size())
                out = last;
        engine::Runtime::Reset();
        engine::PrefabLibrary::Clear();
        return out;
    }
};

TEST_F(ReplayTest, TheSameFingersOnTheSameFramesLeaveTheSameLevel) {
    const uint64_t first = ScriptedDirt1();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(ScriptedDirt1(), first) << "a second run in the same process";
    // The hash sees a difference of one frame in when a stick moved.
    EXPECT_NE(ScriptedDirt1(true), first);
}

TEST_F(ReplayTest, TheAutopilotsAttemptsPlayAgainToTheSameStarsAndTheSameGround) {
    for (const char* level : {"Dirt1", "Dirt2", "DirtBonus"}) {
        SCOPED_TRACE(level);
        const std::optional<game::PlayRecording> recorded = AutopilotAttempt(level);
        ASSERT_TRUE(recorded) << "the autopilot did not finish";
        EXPECT_EQ(recorded->outcome, "Finished");
        EXPECT_GT(recorded->Stars(), 0);
        EXPECT_NE(recorded->contentHash, 0u);
        // Through the bytes, as a file would carry it.
        std::string error;
        const std::optional<game::PlayRecording> carried = game::PlayRecording::Decode(recorded->Encode(), &error);
        ASSERT_TRUE(carried) << error;
        // A few KB a minute of play.
        EXPECT_LT(static_cast<double>(recorded->Encode().size()) / (recorded->Seconds() / 60.0), 8000.0);

        const game::ReplayOutcome replay = game::ReplayRunner::PlayHeadless(*carried);
        ASSERT_TRUE(replay.played) << replay.message;
        ASSERT_TRUE(replay.result) << replay.message;
        EXPECT_TRUE(replay.matches) << replay.message << "\n recorded " << game::ReplayRunner::Describe(*recorded)
                                    << "\n replayed " << game::ReplayRunner::Describe(*replay.result);
        EXPECT_EQ(replay.result->Stars(), recorded->Stars());
        EXPECT_EQ(replay.result->stateHash, recorded->stateHash);
        EXPECT_EQ(replay.result->durationSeconds, recorded->durationSeconds);
    }
}

TEST_F(ReplayTest, ARecordingRefusesALevelThatChangedOrIsGone) {
    engine::Content::Install();
    game::PlayRecording r;
    r.level = "Dirt1";
    r.contentHash = game::LevelContentHash::Of("Dirt1");
    ASSERT_NE(r.contentHash, 0u);
    EXPECT_EQ(game::ReplayRunner::Refusal(r), std::nullopt);
    // Every prefab the level uses counts, not only its scene file.
    EXPECT_NE(game::LevelContentHash::Of("Dirt1"), game::LevelContentHash::Of("Dirt2"));

    r.contentHash ^= 1;
    const std::optional<std::string> changed = game::ReplayRunner::Refusal(r);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed->find("This recording was made with a different version of Dirt1"), std::string::npos)
        << *changed;
    EXPECT_FALSE(game::ReplayRunner::PlayHeadless(r).played);

    r.level = "NoSuchLevel";
    const std::optional<std::string> gone = game::ReplayRunner::Refusal(r);
    ASSERT_TRUE(gone);
    EXPECT_NE(gone->find("NoSuchLevel"), std::string::npos) << *gone;
}

}  // namespace
