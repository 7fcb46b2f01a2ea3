#pragma once
// A job level built in code for the scoring tests: a score manager, the HUD's stopwatch and a
// fresh data folder. The stopwatch reads the runtime's unscaled clock: real and game time
// advance together a sixteenth of a second per frame (exact in binary), unless a test passes
// real time alone (PassRealTime) or changes the time scale.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"
#include "engine/time/time.h"
#include "engine/ui/widgets/text.h"
#include "game/scoring/score_manager.h"
#include "game/scoring/timer.h"
#include "game/shell/level_data.h"

namespace scoring_test {

constexpr float kFrame = 0.0625f;

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        engine::Runtime::Reset();
        folder = std::filesystem::temp_directory_path() /
                 ("gb-scoring-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::DataFolder::SetPath(folder);
        engine::PlayerPrefs::Reload();
        game::LevelDoneData::isFail = false;
        game::LevelDoneData::isWaterFailState = false;
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::SceneManager::SetBuildList({});
        engine::SceneManager::SetSceneBuilder(nullptr);
        engine::Time::timeScale = 1.0f;
        engine::DataFolder::SetPath({});
        engine::PlayerPrefs::Reload();
        std::filesystem::remove_all(folder);
    }

    // Frames of game and real time together.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine::Runtime::Step(kFrame);
    }
    // One frame of real time only (the time scale at 0 for it), as a long pause would pass.
    static void PassRealTime(double seconds) {
        const float scale = engine::Time::timeScale;
        engine::Time::timeScale = 0.0f;
        engine::Runtime::Step(static_cast<float>(seconds));
        engine::Time::timeScale = scale;
    }

    // The level's score manager and its stopwatch (started by the first frame).
    game::ScoreManager* MakeLevel(const std::string& key = "Dirt1", const std::string& next = "Dirt2") {
        engine::SceneObject* label = engine::SceneObject::Create("TimeLabel");
        label->AddComponent<engine::Text>();
        timer = label->AddComponent<game::Timer>();
        auto* score = engine::SceneObject::Create("Score")->AddComponent<game::ScoreManager>();
        score->levelIdentifier = key;
        score->nextLevelIdentifier = next;
        score->timer = timer;
        return score;
    }

    std::filesystem::path folder;
    game::Timer* timer = nullptr;
};

}  // namespace scoring_test
