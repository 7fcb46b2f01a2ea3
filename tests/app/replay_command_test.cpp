// Replays from the command line: the same seed and input give the same state in two processes
// and in this one; an attempt exported from the history plays again headless to the result it
// recorded; a damaged, changed or foreign recording gets a clear message and its own exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/groundbreaker/headless_runner.h"
#include "engine/base/log.h"
#include "engine/io/text_file.h"
#include "game/autopilot/autopilot.h"
#include "game/report/attempt_recorder.h"
#include "game/report/play_recording.h"
#include "game/report/play_state_hash.h"
#include "game/report/play_tape.h"
#include "tests/support/data_folder.h"

namespace {

// Drives the built game as a child process through a shell pipe and judges it by its exit code and
// printed text. One test compares the state hash printed by two child runs with the hash of the
// same run made through game::RunHeadless in the test process. The other plays a level, exports
// the attempt to a file and replays it, then feeds altered copies of that file back to the replay
// command. Each test works under its own data folder, and the later steps of the export test
// depend on the attempt its first command stored there.
struct GameRun {
    int exitCode = -1;
    std::string output;
};

// The shell splits the arguments, so paths with spaces would break apart. Stderr is merged into
// the output, so messages are found on either stream. The exit code stays -1 when the pipe cannot
// be opened or the child is ended by a signal.
GameRun RunGame(const std::string& arguments) {
    GameRun run;
    const std::string command = std::string(GB_GROUNDBREAKER_EXE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    // Reading to end of file first keeps a talkative child from blocking on a full pipe. pclose
    // gives a wait status, not the code itself: an exit with 2 arrives as 512 on Linux, and
    // WEXITSTATUS turns it back into 2.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The text after prefix up to the end of its line, or "" when output has no such line.
std::string LineAfter(const std::string& output, const std::string& prefix) {
    const size_t at = output.find(prefix);
    if (at == std::string::npos) return "";
    const size_t start = at + prefix.size();
    // On a last line without a newline, find gives npos; the count is then huge and substr cuts it
    // at the end of the text.
    return output.substr(start, output.find('\n', start) - start);
}

class ReplayCommandTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    testing_support::FreshDataFolder data;
};

TEST_F(ReplayCommandTest, TwoProcessesAndThisOneAgreeOnTheStateAfterTheSameRun) {
    // The city's job has random numbers of its own (the rocks), which the seed decides.
    const std::string run = "--headless --autopilot --scene City1 --frames 900 --seed 1 --print-state-hash --data-dir ";
    // Separate data folders keep the second run from starting with files the first one saved.
    const GameRun first = RunGame(run + (data.path / "a").string());
    const GameRun second = RunGame(run + (data.path / "b").string());
    const std::string hash = LineAfter(first.output, "State hash: ");
    // The length check also stops two missing hash lines, both "", from passing as equal.
    ASSERT_EQ(hash.size(), 16u) << first.output;
    EXPECT_EQ(LineAfter(second.output, "State hash: "), hash);

    game::Autopilot::InstallForLevels(1);
    game::AttemptRecorder::InstallForLevels();
    game::PlayTape::Instance().SetRecording(true);
    std::string here;
    game::HeadlessOptions options{.scene = "City1", .frames = 900, .seed = 1};
    // The hash is taken inside the callback, from the scene as the run leaves it, and not after
    // RunHeadless has returned.
    options.onFinished = [&] { here = game::PlayStateHash::Hex(game::PlayStateHash::OfScene()); };
    EXPECT_EQ(game::RunHeadless(options), 0);
    // The tape is one shared instance, so recording left on would carry over into later tests in
    // this process.
    game::PlayTape::Instance().SetRecording(false);
    EXPECT_EQ(here, hash) << "the same run in this process";
}

TEST_F(ReplayCommandTest, AnExportedAttemptPlaysAgainToItsResultAndABadOneIsRefused) {
    const std::string dir = " --data-dir " + (data.path / "play").string();
    ASSERT_EQ(RunGame("--headless --autopilot --scene Dirt1 --frames 30000 --seed 1" + dir).exitCode, 0);
    const std::string file = (data.path / "dirt1.gbreplay").string();
    const GameRun exported = RunGame("--export-recording 1 " + file + dir);
    ASSERT_EQ(exported.exitCode, 0) << exported.output;

    const GameRun replay = RunGame("--replay " + file);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    const std::string recorded = LineAfter(replay.output, "Recorded: ");
    EXPECT_NE(recorded.find("Dirt1: Finished, 3 stars"), std::string::npos) << replay.output;
    EXPECT_EQ(LineAfter(replay.output, "Replayed: "), recorded);
    EXPECT_NE(replay.output.find("The replay ended as recorded."), std::string::npos) << replay.output;

    std::string error;
    const std::optional<game::PlayRecording> good = game::PlayRecording::Read(file, &error);
    ASSERT_TRUE(good) << error;
    const std::optional<std::string> bytes = engine::TextFile::Read(file);
    ASSERT_TRUE(bytes);

    struct Case {
        const char* what;
        std::string contents;
        int exitCode;
        const char* message;
    };
    game::PlayRecording claimsMore = *good;
    // Flipping the flag makes the claim differ from the played result whichever value was
    // recorded.
    claimsMore.timeStar = !claimsMore.timeStar;
    game::PlayRecording otherContent = *good;
    // XOR with a nonzero constant changes any hash.
    otherContent.contentHash ^= 0x5A5A;
    auto text = [](const game::PlayRecording& r) {
        const std::vector<uint8_t> b = r.Encode();
        return std::string(b.begin(), b.end());
    };
    // Code 1 means the replay ran but ended differently; code 2 means the file was refused.
    const Case cases[] = {
        {"cut short", bytes->substr(0, bytes->size() / 2), 2, "the recording is damaged (its checksum does not match)"},
        {"not a recording", "GROUNDBREAKER", 2, "the file is not a recording"},
        {"a result it did not earn", text(claimsMore), 1, "The replay did not end as recorded."},
        {"another version of the level", text(otherContent), 2,
         "This recording was made with a different version of Dirt1"},
    };
    for (const Case& c : cases) {
        const std::string bad = (data.path / "bad.gbreplay").string();
        ASSERT_TRUE(engine::TextFile::Write(bad, c.contents));
        const GameRun run = RunGame("--replay " + bad);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
    }

    // Only one attempt was played in this folder, so 7 is a valid number with nothing behind it
    // and gives 1, while the word "seven" gives 2.
    const GameRun none = RunGame("--export-recording 7 " + file + dir);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.output.find("Attempt 7 has no recording"), std::string::npos) << none.output;
    EXPECT_EQ(RunGame("--export-recording seven " + file + dir).exitCode, 2);
}

}  // namespace
