/*
 * Checks the game from two sides: in process, through the content validator and the headless
 * runner, and from outside, by starting its executable and reading exit code and printed text.
 * RunGame serves the outside tests: it turns an argument string into a GameRun, whose output
 * doubles as the failure message. The fixture supplies a data folder, which a test hands to the
 * executable with --data-dir. State passes between runs only through that folder, so several tests
 * run the game twice or more on it and compare what was stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/groundbreaker/headless_runner.h"
#include "app/groundbreaker/test_scene_probe.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "engine/time/stopwatch.h"
#include "engine/time/time.h"
#include "tests/support/child_guard.h"
#include "tests/support/data_folder.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

// The exit code stays -1 unless the process ended by itself with a code below 128, so a crash or a
// timeout cannot pass for an expected 0, 1 or 2.
struct GameRun {
    int exitCode = -1;
    std::string output;
};

// Runs the game's executable with arguments (read as a shell reads them), collecting stdout and
// stderr. Under the guard: it may take two minutes at most, and it ends with the test.
GameRun RunGame(const std::string& arguments) {
    const testing_support::TempFolder logs;
    // The exec makes the game replace the shell, so the process under guard is the game itself.
    // The executable's path is quoted and may hold spaces; the arguments are not, so the shell
    // splits them at spaces and turns '' into an empty argument. A path put into them must
    // therefore need no quoting.
    const testing_support::ChildRun run = testing_support::RunGuarded(
        "/bin/sh", {"-c", std::string("exec '") + GB_GROUNDBREAKER_EXE + "' " + arguments}, logs / "game.log", 120);
    // Killed by a signal, or stopped at the deadline: not an exit code of its own.
    const bool exited = run.exitCode && *run.exitCode < 128;
    return {exited ? *run.exitCode : -1, run.output};
}

// googletest builds a new fixture for each test, so stored settings do not carry over from one
// test to the next. Within a test, PlayerPrefs here and a child given data.path work on the same
// stored settings, which lets one side check what the other saved.
class GroundbreakerTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    // Puts the content root back to the default, so a root set by one test does not reach the
    // next.
    void TearDown() override { Content::SetRoot({}); }
    testing_support::FreshDataFolder data;
};

TEST_F(GroundbreakerTest, TheRealContentIsValid) {
    Content::SetRoot({});
    const auto problems = Content::Validate();
    // Joins the problems into one text, so a single failure shows them all.
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
    // Content without scenes could have no problems either, so an empty list must not count as
    // valid.
    EXPECT_FALSE(Content::SceneNames().empty());
}

TEST_F(GroundbreakerTest, HeadlessRunOfTheTestSceneOnAVirtualClock) {
    LogCapture log;
    // The scene checks sit in a callback that would be skipped silently if it were not called;
    // this flag proves it ran. An ASSERT inside the callback leaves only the callback, and the
    // rest of the test goes on.
    bool finished = false;
    game::HeadlessOptions options{.scene = "Test", .frames = 30, .seed = 7};
    options.onFinished = [&] {
        finished = true;
        // 30 frames of 1/60 s, exactly, whatever the machine's speed.
        EXPECT_EQ(Clock::Now(), 30 * static_cast<double>(1.0f / 60.0f));
        EXPECT_EQ(Time::frameCount, 30);
        SceneObject* pivot = SceneObject::Find("Pivot");
        ASSERT_TRUE(pivot);
        auto* probe = pivot->GetComponent<game::TestSceneProbe>();
        ASSERT_TRUE(probe);
        // Spinning at 90 degrees per second with a gain of 2 for half a second, from 45.
        EXPECT_NEAR(pivot->transform().localEulerAngles().y, 135.0f, 0.05f);
        // The 135 checked above is 45 + 90 * 2 * 0.5, as 30 frames of 1/60 s make half a second.
        ASSERT_TRUE(probe->marker);
        EXPECT_EQ(probe->marker->transform().parent(), &pivot->transform());
        EXPECT_EQ(probe->marker->GetComponent<game::TestSceneProbe>()->target.Get(),
                  probe->marker->transform().Find("Tip"))
            << "the clone's reference points at its own Tip";
        SceneObject* fixed = SceneObject::Find("FixedMarker");
        ASSERT_TRUE(fixed);
        EXPECT_EQ(fixed->GetComponent<game::TestSceneProbe>()->settings.steps, (std::vector<int>{4, 5}));
        EXPECT_EQ(fixed->transform().Find("Tip")->localPosition(), (Vector3{0, 2, 0}));
    };
    EXPECT_EQ(game::RunHeadless(options), 0);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(log.Contains("Random seed 7"));
    EXPECT_TRUE(log.Contains("TestSceneProbe pivot: target Tip, partner watcher, template Marker"));
    EXPECT_TRUE(log.Contains("TestSceneProbe watcher: target Pivot, partner pivot, template none"));
    EXPECT_TRUE(log.Contains("TestSceneProbe pivot: placed Marker"));
    EXPECT_TRUE(log.Contains("Ran 30 frames of Test"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    // Reads the stored settings again, so the count comes from what the run saved and not from
    // values still in memory.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("testScenePivotStarts"), 1) << "the run saved the settings";

    EXPECT_EQ(game::RunHeadless({.scene = "NoSuchScene", .frames = 1}), 1);
}

TEST_F(GroundbreakerTest, ExecutableRunsHeadlessAndValidatesContent) {
    const std::string dataDir = "--data-dir " + data.path.string();
    // Both runs use one data folder and the scene counts its starts there, so the second must add
    // to the first's number: hence the 2 expected below.
    for (int i = 0; i < 2; ++i) {
        const GameRun run = RunGame("--headless --scene Test --frames 10 --seed 1 " + dataDir);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Ran 10 frames of Test"), std::string::npos) << run.output;
    }
    const auto settings = TextFile::Read(data / "settings.json");
    ASSERT_TRUE(settings);
    EXPECT_NE(settings->find("\"testScenePivotStarts\": 2"), std::string::npos) << *settings;

    const GameRun valid = RunGame("--validate-content");
    EXPECT_EQ(valid.exitCode, 0) << valid.output;
    EXPECT_NE(valid.output.find("is valid"), std::string::npos) << valid.output;

    // Three faults are planted: a text where speed needs a number, a target naming an object that
    // the scene lacks, and a prefab that does not exist. Validation has to go on past the first to
    // report all three.
    testing_support::TempFolder broken;
    ASSERT_TRUE(TextFile::Write(broken / "build_list.json", R"({"scenes": ["Test"]})"));
    ASSERT_TRUE(TextFile::Write(broken / "scenes/Test.json",
                                R"({"objects": [{"name": "Pivot", "components": [{"type": "TestSceneProbe",
                                    "fields": {"speed": "fast", "target": "@Nowhere"}}]}, {"prefab": "Missing"}]})"));
    const GameRun invalid = RunGame("--validate-content --content-dir " + broken.path.string());
    EXPECT_EQ(invalid.exitCode, 1) << invalid.output;
    EXPECT_NE(invalid.output.find("has 3 problems"), std::string::npos) << invalid.output;
    EXPECT_NE(invalid.output.find("scenes/Test.json: object \"Pivot\", component TestSceneProbe, field \"speed\": "
                                  "expected a number, got a string"),
              std::string::npos)
        << invalid.output;

    // The same faulty scene is refused when played, not just when validated.
    const GameRun badScene =
        RunGame("--headless --scene Test --frames 1 --content-dir " + broken.path.string() + " " + dataDir);
    EXPECT_EQ(badScene.exitCode, 1) << badScene.output;
}

TEST_F(GroundbreakerTest, ArgumentsThatCannotMeanARunAreRefused) {
    // Starts with a space because it is appended straight to each argument string.
    const std::string dataDir = " --data-dir " + data.path.string();
    for (const char* arguments : {"--headless --frames -5", "--headless --frames -1", "--headless --scene ''",
                                  "--headless --scene '' --frames 5"}) {
        const GameRun refused = RunGame(arguments + dataDir);
        EXPECT_NE(refused.exitCode, 0) << arguments << "\n" << refused.output;
        // A finished run prints "Ran N frames", so its absence shows that the refusal came instead
        // of a run.
        EXPECT_EQ(refused.output.find("Ran "), std::string::npos) << arguments << "\n" << refused.output;
        EXPECT_TRUE(refused.output.find("--frames") != std::string::npos ||
                    refused.output.find("--scene") != std::string::npos)
            << refused.output;
    }
    // Zero is the boundary: it is accepted as a run of no frames, while -1 above is refused.
    EXPECT_EQ(RunGame("--headless --scene Test --frames 0" + dataDir).exitCode, 0);
}

TEST_F(GroundbreakerTest, TheGraphicsFlagsHoldForOneRunAndLeaveTheStoredOptionsAlone) {
    const std::string dataDir = " --data-dir " + data.path.string();
    // An unknown and an empty quality, then a scale that is a number but not an accepted one, and
    // a scale that is no number.
    for (const char* arguments : {"--quality ultra", "--quality ''", "--render-scale 0.6", "--render-scale big"}) {
        const GameRun refused = RunGame(std::string("--headless --scene Test --frames 1 ") + arguments + dataDir);
        EXPECT_NE(refused.exitCode, 0) << arguments << "\n" << refused.output;
        EXPECT_EQ(refused.output.find("Ran "), std::string::npos) << arguments << "\n" << refused.output;
    }
    // LOW is accepted and reported as Low, so the case of the name does not matter.
    const GameRun low = RunGame("--headless --scene Test --frames 2 --quality LOW --render-scale 0.5" + dataDir);
    EXPECT_EQ(low.exitCode, 0) << low.output;
    EXPECT_NE(low.output.find("Graphics quality Low, render scale 0.5"), std::string::npos) << low.output;
    const auto settings = TextFile::Read(data / "settings.json");
    ASSERT_TRUE(settings);
    // Searches for parts of key names, so a stored graphics option is caught whatever the rest of
    // its key.
    EXPECT_EQ(settings->find("Graphics"), std::string::npos) << *settings;
    EXPECT_EQ(settings->find("RenderScale"), std::string::npos) << *settings;
    // Without the flags, the same data folder gives the defaults again.
    const GameRun stored = RunGame("--headless --scene Test --frames 2" + dataDir);
    EXPECT_NE(stored.output.find("Graphics quality Auto (at High now), render scale 1"), std::string::npos)
        << stored.output;
}

TEST_F(GroundbreakerTest, ADataFolderThatCannotHoldFilesGivesOneErrorAndExitCodeOne) {
    // A regular file stands where the folder should be, so nothing can be created beneath it.
    ASSERT_TRUE(TextFile::Write(data / "taken", "a file, not a folder"));
    const GameRun run = RunGame("--headless --frames 5 --seed 1 --data-dir " + (data / "taken").string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string error = "error: Cannot use the data folder " + (data / "taken").string() +
                              " (Not a directory): progress and settings will not be saved";
    const size_t at = run.output.find(error);
    EXPECT_NE(at, std::string::npos) << run.output;
    // Searching from one past the first match finds a second copy. If there was no first match, at
    // + 1 wraps to 0 and this check passes, leaving the one above to report the failure.
    EXPECT_EQ(run.output.find(error, at + 1), std::string::npos) << "told once\n" << run.output;
    EXPECT_NE(run.output.find("Ran 5 frames"), std::string::npos) << "the game itself still runs\n" << run.output;
    EXPECT_EQ(TextFile::Read(data / "taken"), "a file, not a folder");
}

TEST_F(GroundbreakerTest, ContentValidationReportsDeepNestingAndHugeNumbers) {
    testing_support::TempFolder content;
    ASSERT_TRUE(TextFile::Write(content / "build_list.json", R"({"scenes": ["Test", "Huge"]})"));
    // The brackets are balanced, so depth is what the validator has to object to, at 100000 levels
    // against a limit of 128.
    ASSERT_TRUE(TextFile::Write(
        content / "scenes/Test.json",
        R"({"objects": [{"name": "Pivot", "layer": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}"));
    // A double ends near 1.8e308, so 1e400 is well-formed JSON that cannot be stored.
    ASSERT_TRUE(TextFile::Write(content / "scenes/Huge.json",
                                R"({"objects": [{"name": "Pivot", "components": [{"type": "TestSceneProbe",
                                    "fields": {"speed": 1e400}}]}]})"));
    // This prefab is checked although no scene refers to it. Its braces take bytes 0 to 127 for
    // the 128 allowed levels, so the one at byte 128 is the first too deep. A brace right after a
    // brace is bad syntax too, yet the depth is what gets reported.
    ASSERT_TRUE(TextFile::Write(content / "prefabs/Deep.json", std::string(100000, '{')));
    const GameRun run = RunGame("--validate-content --content-dir " + content.path.string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("has 3 problems"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scenes/Test.json: malformed JSON: nesting deeper than 128 levels"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("scenes/Huge.json: malformed JSON: number overflow parsing '1e400'"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("prefabs/Deep.json: malformed JSON: nesting deeper than 128 levels at byte 128"),
              std::string::npos)
        << run.output;
}

TEST_F(GroundbreakerTest, AResultScreenCanBePreviewedInDeveloperModeWithAWellFormedResult) {
    const std::string run = "--headless --scene DirtBonusResult --frames 30 --seed 1 --data-dir " + data.path.string();
    // The bonus screen logs the damage star it was handed.
    const GameRun clean = RunGame(run + " --dev --level-result DirtBonus,111,04:02");
    EXPECT_EQ(clean.exitCode, 0) << clean.output;
    EXPECT_NE(clean.output.find("True\n"), std::string::npos) << clean.output;
    // The middle star digit is 0 here and 1 above, and the logged value changes from True to False
    // with it. The optional fourth part, fail, is accepted.
    const GameRun bumped = RunGame(run + " --dev --level-result DirtBonus,101,04:02,fail");
    EXPECT_EQ(bumped.exitCode, 0) << bumped.output;
    EXPECT_NE(bumped.output.find("False\n"), std::string::npos) << bumped.output;

    EXPECT_EQ(RunGame(run + " --level-result DirtBonus,111,04:02").exitCode, 2) << "only in developer mode";
    // In turn: too few stars, a star that is neither 0 nor 1, a time of 4:60, a time without its
    // colon, an empty key, an unknown fourth part, and a stray character after the time.
    for (const char* bad : {"DirtBonus,11,04:02", "DirtBonus,121,04:02", "DirtBonus,111,4:60", "DirtBonus,111,0402",
                            ",111,04:02", "DirtBonus,111,04:02,crash", "DirtBonus,111,04:02x"}) {
        const GameRun refused = RunGame(run + " --dev --level-result " + bad);
        EXPECT_EQ(refused.exitCode, 2) << bad;
        EXPECT_NE(refused.output.find("expected KEY,STARS,MM:SS"), std::string::npos) << refused.output;
    }
}

}  // namespace

namespace {

// The score the arcade logged at time up ("Arcade score 640 in round 8"), or -1.
int ArcadeScore(const std::string& output) {
    // stoi stops at the first character that is not part of the number, so "640 in round 8" gives
    // 640. The -1 for a missing line cannot equal the positive score the test requires of its
    // first run.
    const std::string marker = "Arcade score ";
    const size_t at = output.find(marker);
    return at == std::string::npos ? -1 : std::stoi(output.substr(at + marker.size()));
}

}  // namespace

TEST_F(GroundbreakerTest, TheArcadeAutopilotPlaysToTimeUpAndTheBetterScoreIsKept) {
    const std::string run =
        "--headless --autopilot --scene Balloons --frames 20000 --seed 1 --data-dir " + data.path.string();
    const GameRun first = RunGame(run);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Time Up"), std::string::npos) << first.output;
    const int score = ArcadeScore(first.output);
    ASSERT_GT(score, 0) << first.output;
    EXPECT_NE(first.output.find("a new record"), std::string::npos) << first.output;
    // The child process wrote the score, so the settings must be read again before this process
    // can see it.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("BestBalloonScore_Normal"), score);

    // The same seed plays the same game; a worse game leaves the better score stored.
    const GameRun again = RunGame(run);
    EXPECT_EQ(ArcadeScore(again.output), score) << again.output;
    // Raises the record out of reach: a score of 640 would face a stored 1640. It has to be saved
    // before the next run, because the child reads the stored settings and not this process's
    // memory.
    PlayerPrefs::SetInt("BestBalloonScore_Normal", score + 1000);
    ASSERT_TRUE(PlayerPrefs::Save());
    const GameRun worse = RunGame(run);
    EXPECT_EQ(ArcadeScore(worse.output), score) << worse.output;
    EXPECT_EQ(worse.output.find("a new record"), std::string::npos) << worse.output;
    // Without this, the check would meet the value set above, still in memory, and pass even if
    // the run had overwritten the record.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("BestBalloonScore_Normal"), score + 1000);
}

TEST_F(GroundbreakerTest, TheSandboxOpensOnlyInDeveloperMode) {
    const std::string run = "--headless --scene Sandbox --frames 600 --seed 1 --data-dir " + data.path.string();
    const GameRun dev = RunGame("--dev " + run);
    EXPECT_EQ(dev.exitCode, 0) << dev.output;
    EXPECT_NE(dev.output.find("Ran 600 frames of Sandbox"), std::string::npos) << dev.output;
    // Both searches cover the whole output, so a single logged error or warning in the 600 frames
    // fails the test.
    EXPECT_EQ(dev.output.find("error"), std::string::npos) << dev.output;
    EXPECT_EQ(dev.output.find("warning"), std::string::npos) << dev.output;

    // The same command without --dev must end with code 2 and say which flag is needed.
    const GameRun player = RunGame(run);
    EXPECT_EQ(player.exitCode, 2) << player.output;
    EXPECT_NE(player.output.find("The Sandbox scene is for developers only: start the game with --dev to open it"),
              std::string::npos)
        << player.output;
}
