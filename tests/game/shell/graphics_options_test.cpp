// The graphics options: the stored quality and render scale, what they set in the renderer,
// and Auto stepping down while frames run long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/io/player_prefs.h"
#include "engine/render/render_quality.h"
#include "game/shell/auto_graphics_quality.h"
#include "game/shell/game_options.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

using engine::QualityLevel;
using engine::RenderQuality;
using game::AutoGraphicsQuality;
using game::GameOptions;
using game::GraphicsQuality;

namespace {

class GraphicsOptionsTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The options and the run's override are static, so both are cleared before and after each
        // test. The override goes first: ResetToDefaults also applies the settings, and an
        // override still in force would win over the defaults.
        GameOptions::OverrideGraphicsForThisRun(std::nullopt, std::nullopt);
        GameOptions::ResetToDefaults();
    }
    void TearDown() override {
        GameOptions::OverrideGraphicsForThisRun(std::nullopt, std::nullopt);
        GameOptions::ResetToDefaults();
        HeadlessTest::TearDown();
    }
    testing_support::FreshDataFolder folder;
};

TEST_F(GraphicsOptionsTest, TheChoiceAppliesAtOnceAndSurvivesARestart) {
    GameOptions::ApplyStored();
    EXPECT_EQ(GameOptions::StoredGraphicsQuality(), GraphicsQuality::Auto) << "the default";
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::High) << "Auto starts at High";
    EXPECT_EQ(RenderQuality::Current().renderScale, 1.0f);

    GameOptions::SetGraphicsQuality(GraphicsQuality::Low);
    // 0.8 is 0.05 from 0.75 and 0.2 from 1.0, so 0.75 is what is applied and stored.
    GameOptions::SetRenderScale(0.8f);
    // The expected value is the complete Low setting with only the scale changed, so the
    // comparison covers more than the level.
    EXPECT_EQ(RenderQuality::Current(), [] {
        RenderQuality q = RenderQuality::ForLevel(QualityLevel::Low);
        q.renderScale = 0.75f;
        return q;
    }()) << "applied at once, the scale at its nearest step";
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    // Reads the preferences again, so the two checks below see what Save wrote.
    engine::PlayerPrefs::Reload();
    EXPECT_EQ(engine::PlayerPrefs::GetString(GameOptions::kGraphicsQuality), "Low");
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(GameOptions::kRenderScale), 0.75f);
    // Puts the renderer back to its default settings, so the Low below can come only from
    // ApplyStored.
    RenderQuality::SetCurrent({});
    GameOptions::ApplyStored();
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::Low);
    EXPECT_EQ(RenderQuality::Current().renderScale, 0.75f);

    // The options screen writes the keys itself and applies them.
    engine::PlayerPrefs::SetString(GameOptions::kGraphicsQuality, "Medium");
    GameOptions::ApplyStored();
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::Medium);

    // The command line's choice holds for the run and leaves the stored one alone.
    GameOptions::OverrideGraphicsForThisRun(GraphicsQuality::High, 0.5f);
    GameOptions::ApplyStored();
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::High);
    EXPECT_EQ(RenderQuality::Current().renderScale, 0.5f);
    EXPECT_EQ(GameOptions::StoredGraphicsQuality(), GraphicsQuality::Medium);
    // Cleared before the reset, or the override's scale of 0.5 would still be in force in the
    // checks below.
    GameOptions::OverrideGraphicsForThisRun(std::nullopt, std::nullopt);

    GameOptions::ResetToDefaults();
    // A reset removes the keys rather than storing the default values in them.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(GameOptions::kGraphicsQuality));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(GameOptions::kRenderScale));
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::High);
    EXPECT_EQ(RenderQuality::Current().renderScale, 1.0f);
}

TEST_F(GraphicsOptionsTest, AnUnknownQualityWarnsAndFallsBackToAuto) {
    struct Case {
        const char* stored;
        GraphicsQuality expected;
    };
    // Upper and lower case do not matter, but the whole name must be given: low and HIGH are
    // accepted, while Hi and the empty string fall back to Auto.
    for (const Case c :
         {Case{"Ultra", GraphicsQuality::Auto}, Case{"", GraphicsQuality::Auto}, Case{"Hi", GraphicsQuality::Auto},
          Case{"low", GraphicsQuality::Low}, Case{"HIGH", GraphicsQuality::High}}) {
        engine::PlayerPrefs::SetString(GameOptions::kGraphicsQuality, c.stored);
        engine::LogCapture log;
        EXPECT_EQ(GameOptions::StoredGraphicsQuality(), c.expected) << c.stored;
        // The warning is expected exactly when parsing fails, so three of the five cases log it.
        const bool known = GameOptions::ParseGraphicsQuality(c.stored).has_value();
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "Settings: GraphicsQuality \"" + std::string(c.stored) +
                                                              "\" is not Low, Medium, High or Auto; using Auto"),
                  !known)
            << c.stored;
    }
    // A number where a name belongs is just as unknown.
    engine::PlayerPrefs::SetInt(GameOptions::kGraphicsQuality, 2);
    engine::LogCapture log;
    EXPECT_EQ(GameOptions::StoredGraphicsQuality(), GraphicsQuality::Auto);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
}

TEST_F(GraphicsOptionsTest, TheRenderScaleKeepsToItsSteps) {
    struct Case {
        float stored, expected;
    };
    // A value goes to the nearest step: 0.6 is 0.1 from 0.5 and 0.15 from 0.75, so it becomes 0.5,
    // while 0.7 becomes 0.75. Values outside the range end at 0.5 or 1.0. NaN has no nearest step,
    // as its ordered comparisons are false, and gives 1.0.
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.75f, 0.75f}, Case{0.5f, 0.5f}, Case{0.1f, 0.5f}, Case{0.6f, 0.5f},
                         Case{0.7f, 0.75f}, Case{0.9f, 1.0f}, Case{4.0f, 1.0f}, Case{-1.0f, 0.5f}, Case{NAN, 1.0f}}) {
        engine::PlayerPrefs::SetFloat(GameOptions::kRenderScale, c.stored);
        EXPECT_EQ(GameOptions::StoredRenderScale(), c.expected) << c.stored;
        GameOptions::ApplyStored();
        EXPECT_EQ(RenderQuality::Current().renderScale, c.expected) << c.stored;
    }
}

// Frames fed to the chooser straight after a scene load.
QualityLevel Feed(AutoGraphicsQuality& chooser, const std::vector<double>& frames) {
    // The chooser keeps its state between calls, so a later Feed goes on where the last one ended.
    // Only the level after the final frame is returned.
    for (double f : frames) chooser.FeedFrame(f);
    return chooser.level();
}

std::vector<double> Frames(int count, double seconds) {
    // The round brackets matter: braces would make a list of two numbers instead of count copies.
    return std::vector<double>(static_cast<size_t>(count), seconds);
}

// Joins two runs of frames, so a case reads in the order in which the frames arrive.
std::vector<double> operator+(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(AutoGraphicsQualityTest, StepsDownOnlyOnAMedianOfLongFramesAfterTheSceneSettled) {
    const int settle = AutoGraphicsQuality::kSettleFrames;
    struct Case {
        const char* what;
        std::vector<double> frames;
        QualityLevel expected;
    };
    // A window closes after about 2 s of frames, and its median is held against 1/30 s. 60 frames
    // of 40 ms are 2.4 s, enough for one step but not for two; the case ending at Low leaves room
    // for a second settling period between its windows. 600 frames of 16 ms are 9.6 s, past the 8
    // s after which a level is kept, so the 50 ms frames that follow change nothing.
    const Case cases[] = {
        {"quick frames keep High", Frames(400, 0.016), QualityLevel::High},
        {"slow frames while the scene settles are not counted", Frames(settle, 0.5) + Frames(200, 0.016),
         QualityLevel::High},
        {"one long frame in five leaves the median short",
         Frames(settle, 0.016) +
             [] {
                 std::vector<double> v;
                 // One frame in five is long, 60 of 300, so the middle value of a window is still
                 // 0.016.
                 for (int i = 0; i < 300; ++i) v.push_back(i % 5 == 4 ? 0.1 : 0.016);
                 return v;
             }(),
         QualityLevel::High},
        {"2 s of 40 ms frames step down once", Frames(settle, 0.016) + Frames(60, 0.04), QualityLevel::Medium},
        {"still long after the step: down again", Frames(settle, 0.016) + Frames(60 + settle + 60, 0.04),
         QualityLevel::Low},
        {"never below Low", Frames(settle, 0.016) + Frames(2000, 0.1), QualityLevel::Low},
        {"just under 1/30 s is not long", Frames(settle, 0.016) + Frames(200, 0.033), QualityLevel::High},
        {"long frames after two short windows still count",
         Frames(settle, 0.016) + Frames(200, 0.016) + Frames(120, 0.04), QualityLevel::Medium},
        {"once High held for its seconds the scene is not watched any more",
         Frames(settle, 0.016) + Frames(600, 0.016) + Frames(200, 0.05), QualityLevel::High},
    };
    for (const Case& c : cases) {
        // Each case needs its own chooser, since a level once lowered is not raised by later
        // frames.
        AutoGraphicsQuality chooser;
        chooser.Restart();
        EXPECT_EQ(Feed(chooser, c.frames), c.expected) << c.what;
    }
}

TEST(AutoGraphicsQualityTest, NeverStepsBackUpSoItCannotFlap) {
    engine::LogCapture log;
    AutoGraphicsQuality chooser;
    chooser.Restart();
    const int settle = AutoGraphicsQuality::kSettleFrames;
    // 40 frames of 50 ms fill the 2 s window and cause the step. The remaining 20 make 1 s, too
    // little for another.
    EXPECT_EQ(Feed(chooser, Frames(settle, 0.016) + Frames(60, 0.05)), QualityLevel::Medium);
    // Medium runs quickly: it stays and stops watching.
    EXPECT_EQ(Feed(chooser, Frames(settle, 0.016) + Frames(600, 0.016)), QualityLevel::Medium);
    EXPECT_FALSE(chooser.watching());
    // 25 s of long frames, ignored because watching ended when Medium was kept.
    EXPECT_EQ(Feed(chooser, Frames(500, 0.05)), QualityLevel::Medium) << "done watching this scene";
    // The next scene is watched again and may only step further down.
    for (int scene = 0; scene < 3; ++scene) {
        // A scene load starts the watching again but keeps the level. 900 frames of 10 ms are 9 s,
        // enough for the scene to end its watch at Medium.
        chooser.SceneLoaded();
        EXPECT_EQ(Feed(chooser, Frames(settle, 0.016) + Frames(900, 0.010)), QualityLevel::Medium);
    }
    chooser.SceneLoaded();
    EXPECT_EQ(Feed(chooser, Frames(settle, 0.016) + Frames(60, 0.05)), QualityLevel::Low);
    chooser.SceneLoaded();
    EXPECT_FALSE(chooser.watching()) << "nothing lies below Low";
    auto starting = [&](std::string_view prefix) {
        return std::count_if(log.Lines().begin(), log.Lines().end(),
                             [&](const engine::LogLine& line) { return line.text.starts_with(prefix); });
    };
    EXPECT_EQ(starting("Graphics quality Auto steps down to Medium: the median frame over 40 frames took 50.0 ms"), 1);
    EXPECT_EQ(starting("Graphics quality Auto steps down to Low: the median frame over 40 frames took 50.0 ms"), 1);
    // One from the first scene and three from the loop.
    EXPECT_EQ(starting("Graphics quality Auto keeps Medium: the longest median frame of 8 s took "), 4);
}

// Auto as the game runs it: the runtime's frames (their unscaled time) reach the chooser, and
// what it picks reaches the renderer at once.
TEST_F(GraphicsOptionsTest, AutoStepsTheRendererDownWhileTheGameRunsSlowly) {
    GameOptions::SetRenderScale(0.75f);
    GameOptions::SetGraphicsQuality(GraphicsQuality::Auto);
    engine::LogCapture log;
    const int settle = AutoGraphicsQuality::kSettleFrames;
    engine::Runtime::RunFrames(settle, 0.5f);
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::High) << "a scene's first frames are not measured";
    // 44 frames of 45 ms are 1.98 s and 45 are 2.025 s, so the window closes at the 45th, the
    // count named in the log line below.
    engine::Runtime::RunFrames(50, 0.045f);
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::Medium);
    EXPECT_EQ(RenderQuality::Current().renderScale, 0.75f) << "the player's scale stays";
    EXPECT_TRUE(
        log.Contains("Graphics quality Auto steps down to Medium: the median frame over 45 frames took 45.0 ms"));
    // The extra settle frames leave room for a new settling period after the step, before another
    // window fills.
    engine::Runtime::RunFrames(settle + 50, 0.045f);
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::Low);
    // 18 s more of long frames, with no lower level to go to.
    engine::Runtime::RunFrames(400, 0.045f);
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::Low);

    // Applying the options again (another option changed) keeps what Auto chose; choosing a
    // level and then Auto again starts over at High.
    GameOptions::ApplyStored();
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::Low);
    // Setting the scale applies the options again, which must not send Auto back to High.
    GameOptions::SetRenderScale(0.5f);
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::Low);
    EXPECT_EQ(RenderQuality::Current().renderScale, 0.5f);
    EXPECT_TRUE(log.Contains("Graphics quality Auto (at Low now), render scale 0.5"));
    GameOptions::SetRenderScale(0.75f);
    GameOptions::SetGraphicsQuality(GraphicsQuality::Medium);
    engine::Runtime::RunFrames(400, 0.045f);
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::Medium) << "a chosen level is kept however slow";
    GameOptions::SetGraphicsQuality(GraphicsQuality::Auto);
    EXPECT_EQ(RenderQuality::Current().level, QualityLevel::High);
    EXPECT_TRUE(log.Contains("Graphics quality Auto (at High now), render scale 0.75"));
}

}  // namespace
