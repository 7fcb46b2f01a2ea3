// The game's executable: parses the command line and starts the chosen mode.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/groundbreaker/headless_runner.h"
#include "engine/backend/game_window.h"
#include "engine/base/random.h"
#include "engine/io/content.h"
#include "engine/io/data_folder.h"
#include "engine/io/pending_saves.h"
#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "engine/time/stopwatch.h"
#include "engine/time/time.h"
#include "game/autopilot/arcade_pilot.h"
#include "game/autopilot/autopilot.h"
#include "game/autopilot/menu_pilot.h"
#include "game/localization/game_texts.h"
#include "game/report/attempt_history.h"
#include "game/report/attempt_recorder.h"
#include "game/report/expert_ghost.h"
#include "game/report/expert_reference.h"
#include "game/report/history_export.h"
#include "game/report/play_recording.h"
#include "game/report/play_state_hash.h"
#include "game/report/play_tape.h"
#include "game/report/replay_runner.h"
#include "game/report/replay_viewer.h"
#include "game/report/report_screen.h"
#include "game/shell/dev_mode.h"
#include "game/shell/game_options.h"
#include "game/shell/level_data.h"
#include "platform/net/aws_wrapper.h"

namespace {

// Fills the hand-over record a finished job leaves for its result screen, from
// "KEY,STARS,MM:SS[,fail|water]": STARS are three 0/1 digits for done right, no damage and on
// time ("Dirt1,101,03:07"). False when the text does not read.
bool SetLevelResult(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    // "Dirt1,101,03:07" gives three parts and a fourth is optional. The length check on the stars
    // must pass before the digits are read by index further down.
    if (parts.size() < 3 || parts.size() > 4 || parts[0].empty() || parts[1].size() != 3) return false;
    for (char c : parts[1])
        if (c != '0' && c != '1') return false;
    int minutes = -1, seconds = -1;
    char colon = 0;
    std::stringstream time(parts[2]);
    // Reading the seconds has to use up the text for eof to be set, so "03:07" gives 3 and 7 while
    // "03:07x" is refused.
    if (!(time >> minutes >> colon >> seconds) || colon != ':' || !time.eof() || minutes < 0 || minutes > 59 ||
        seconds < 0 || seconds > 59)
        return false;
    if (parts.size() == 4 && parts[3] != "fail" && parts[3] != "water") return false;
    // Nothing is stored until every check has passed, so refused text leaves the hand-over record
    // as it was.
    game::LevelDoneData::levelIdentifier = parts[0];
    game::LevelDoneData::correctStar = parts[1][0] == '1';
    game::LevelDoneData::damageStar = parts[1][1] == '1';
    game::LevelDoneData::timeStar = parts[1][2] == '1';
    game::LevelDoneData::minutes = minutes;
    game::LevelDoneData::seconds = seconds;
    // A fourth part can only be "fail" or "water" by now, so its presence alone means a failed
    // job; "water" sets the second flag as well.
    game::LevelDoneData::isFail = parts.size() == 4;
    game::LevelDoneData::isWaterFailState = parts.size() == 4 && parts[3] == "water";
    return true;
}

// Copies one stored recording out of the shared attempt history. Returns 2 when the number itself
// is unusable, and 1 when the recording is absent, does not decode or cannot be written.
int ExportRecording(const std::string& number, const std::string& file) {
    int64_t n = 0;
    // stoll throws when there are no digits or the value does not fit, and it stops quietly at the
    // first character that is not a digit. For "12abc" used is 2 while the text has 5 characters.
    // All these cases become 0, so one check below refuses them together with zero and negative
    // numbers.
    try {
        size_t used = 0;
        n = std::stoll(number, &used);
        if (used != number.size()) n = 0;
    } catch (const std::exception&) {
        n = 0;
    }
    if (n <= 0) {
        std::fprintf(stderr, "--export-recording: %s is not an attempt number\n", number.c_str());
        return 2;
    }
    const std::vector<uint8_t> bytes = game::AttemptHistory::Shared().LoadRecording(n);
    if (bytes.empty()) {
        std::fprintf(stderr, "Attempt %lld has no recording in %s\n", static_cast<long long>(n),
                     game::AttemptHistory::Shared().File().c_str());
        return 1;
    }
    std::string error;
    // The decoded value is dropped; decoding serves only as a test, so that a damaged recording is
    // reported here and the output file is not touched. What gets written is the stored bytes
    // themselves, not a new encoding.
    if (!game::PlayRecording::Decode(bytes, &error)) {
        std::fprintf(stderr, "The recording of attempt %lld does not read: %s\n", static_cast<long long>(n),
                     error.c_str());
        return 1;
    }
    if (!engine::TextFile::Write(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        std::fprintf(stderr, "Cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("Wrote the recording of attempt %lld (%zu bytes) to %s\n", static_cast<long long>(n), bytes.size(),
                file.c_str());
    return 0;
}

// Reads the file before installing the content, so an unreadable recording ends the run early. The
// exit code keeps two cases apart: 2 means that no replay took place, 1 that it ran to a result
// which differs from the recorded one.
int PlayRecordingFile(const std::string& file) {
    std::string error;
    const std::optional<game::PlayRecording> recording = game::PlayRecording::Read(file, &error);
    if (!recording) {
        std::fprintf(stderr, "Cannot play %s: %s\n", file.c_str(), error.c_str());
        return 2;
    }
    engine::Content::Install();
    std::printf("Recorded: %s\n", game::ReplayRunner::Describe(*recording).c_str());
    const game::ReplayOutcome outcome = game::ReplayRunner::PlayHeadless(*recording);
    if (!outcome.played) {
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
        return 2;
    }
    // The result is optional even for a replay that was played, so it is tested before use; the
    // message is printed either way.
    if (outcome.result) std::printf("Replayed: %s\n", game::ReplayRunner::Describe(*outcome.result).c_str());
    std::printf("%s\n", outcome.message.c_str());
    return outcome.matches ? 0 : 1;
}

// The autopilot's costliest frame of planning, headless or windowed.
void PrintPlannerWorstFrame() {
    std::printf("Planner worst frame: %.2f ms (%.2f ms of processor time), %d work units\n",
                game::Autopilot::WorstPlanFrameMs(), game::Autopilot::WorstPlanFrameCpuMs(),
                game::Autopilot::WorstPlanFrameWork());
}

}  // namespace

// Runs in stages whose order matters: parse the options, apply the folders and seed, refuse bad
// combinations, then let a one-shot mode return early. Only a real game run reaches the shared
// installs, after which it splits into the headless and the windowed path. Code 2 is used here for
// requests that are refused before the game starts.
int main(int argc, char** argv) {
    CLI::App cli{"Groundbreaker: a training game about operating a hydraulic excavator"};
    bool headless = false;
    bool validateContent = false;
    bool autopilot = false;
    game::HeadlessOptions run;
    uint64_t seed = 0;
    std::string dataDir;
    std::string contentDir;
    cli.add_flag("--headless", headless, "Run without a window or sound device, at a fixed 1/60 s frame");
    // A CLI11 check returns an empty string to accept and a message to refuse. It runs only when
    // the option is given, so an explicit empty name is an error while leaving --scene out keeps
    // run.scene empty, which later code takes as "no scene chosen".
    cli.add_option("--scene", run.scene, "Scene to start (default: the first of the build list)")
        ->check(
            [](const std::string& name) { return name.empty() ? std::string("needs a scene name") : std::string(); });
    // The check covers only what is typed. Without the option run.frames keeps its default of -1,
    // which RunHeadless takes as endless.
    cli.add_option("--frames", run.frames, "Frames to run (default: until interrupted or the window closes)")
        ->check(CLI::NonNegativeNumber);
    // The option itself is kept because the value cannot tell an omitted seed from --seed 0.
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the game's random source");
    cli.add_option("--data-dir", dataDir, "Folder for progress and settings (default: $XDG_DATA_HOME/groundbreaker)");
    cli.add_option("--content-dir", contentDir, "Folder of scenes and prefabs (default: the built-in content folder)");
    cli.add_flag("--autopilot", autopilot,
                 "Let the autopilot play every job level through the joysticks; without --scene it also taps its way "
                 "through the menus from the first scene");
    cli.add_flag("--validate-content", validateContent, "Load every scene and prefab, report every problem and exit");
    engine::WindowOptions window;
    cli.add_option("--screenshot", window.screenshotPath, "Write a PNG of the last frame (see --frames) and exit");
    cli.add_flag("--dev", window.developerMode, "Developer mode: F1 opens the overlay");
    cli.add_option("--antialias", window.antialiasSamples,
                   "Samples per pixel for smooth edges (default 1: none; 4 suits a graphics card)");
    // Both size options are kept to see whether they were given at all. Giving just one of them,
    // even with its default value, is enough to turn off fitting to the screen.
    auto* widthOption =
        cli.add_option("--width", window.width, "Window width (default 1280, or less to fit the screen)");
    auto* heightOption =
        cli.add_option("--height", window.height, "Window height (default 720, or less to fit the screen)");
    std::string quality;
    cli.add_option("--quality", quality,
                   "Graphics quality for this run: low, medium, high or auto (default: the stored option, else auto)")
        ->check([](const std::string& name) {
            return game::GameOptions::ParseGraphicsQuality(name) ? std::string()
                                                                 : std::string("expected low, medium, high or auto");
        });
    float renderScale = 1.0f;
    auto* renderScaleOption =
        cli.add_option("--render-scale", renderScale,
                       "Share of the window's size the 3D scene is drawn at for this run: 1, 0.75 or 0.5 (the UI "
                       "stays at full size; default: the stored option, else 1)")
            ->check([](const std::string& text) {
                // The check sees the typed text, not the parsed number, so only these four
                // spellings pass; "0.50" is refused although it equals 0.5.
                for (const char* step : {"1", "1.0", "0.75", "0.5"})
                    if (text == step) return std::string();
                return std::string("expected 1, 0.75 or 0.5");
            });
    std::string levelResult;
    cli.add_option("--quit-after-scene", window.quitAfterScene,
                   "Windowed: close the game once scene NAME has been shown for --quit-delay seconds (exit code 1 "
                   "if it never is); with --screenshot, the picture is that last frame");
    cli.add_option("--quit-delay", window.quitDelay,
                   "Seconds of real time --quit-after-scene shows its scene (default 0)");
    cli.add_option("--level-result", levelResult,
                   "Developer mode: the result a job hands its result screen, KEY,STARS,MM:SS[,fail|water] with "
                   "STARS three 0/1 digits for done right, no damage, on time (e.g. Dirt1,101,03:07)");
    std::string exportHistory;
    cli.add_option("--export-history", exportHistory,
                   "Write every recorded attempt of the data folder to FILE as CSV (one row each) and exit");
    std::string expertReference;
    cli.add_option("--write-expert-reference", expertReference,
                   "Let the autopilot play every level with a result screen headless (seed --seed, default 1) and "
                   "write its metrics to FILE (the report's expert reference, content/report/expert.json) and exit");
    bool printStateHash = false;
    cli.add_flag("--print-state-hash", printStateHash,
                 "Headless: print a hash of the level's state (dirt cells, bodies, rig, score) after the last frame");
    std::string replayFile;
    cli.add_option("--replay", replayFile,
                   "Play a recording (see --export-recording) headless, print its result and exit: 0 when it ends as "
                   "recorded, 1 when not, 2 when it cannot be read or played");
    bool expertGhost = false;
    cli.add_flag("--expert-ghost", expertGhost,
                 "Turn on the expert's ghost in every level (the stored ExpertGhost setting) before starting");
    std::string watchFile;
    cli.add_option("--watch", watchFile,
                   "Windowed: watch a recording (see --export-recording) in its level with the replay's controls; "
                   "leaving it opens the report");
    std::vector<std::string> exportRecording;
    cli.add_option("--export-recording", exportRecording,
                   "Write the recording of attempt N of the data folder's history (the number in --export-history's "
                   "CSV) to FILE and exit")
        ->expected(2);
    // The macro returns from main on a parse error and also after --help, so everything below can
    // count on checked values.
    CLI11_PARSE(cli, argc, argv);
    // Has to be set before the checks of --level-result and of developer-only scenes below, which
    // both read it.
    game::DevMode::enabled = window.developerMode;
    // The default size follows a smaller screen; a size asked for is kept.
    window.fitToScreen = !*widthOption && !*heightOption;

    // The folders are set ahead of all the modes, so validation, the exports and a replay work on
    // the chosen ones too.
    if (!dataDir.empty()) engine::DataFolder::SetPath(dataDir);
    if (!contentDir.empty()) engine::Content::SetRoot(contentDir);
    // Without --seed run.seed stays empty, which lets each user pick its own fallback: RunHeadless
    // has one drawn, while the autopilot takes 1.
    if (*seedOption) run.seed = seed;

    if (!levelResult.empty()) {
        if (!game::DevMode::enabled) {
            std::fprintf(stderr, "--level-result needs --dev\n");
            return 2;
        }
        if (!SetLevelResult(levelResult)) {
            std::fprintf(stderr, "--level-result: expected KEY,STARS,MM:SS[,fail|water], got %s\n",
                         levelResult.c_str());
            return 2;
        }
    }

    if (!run.scene.empty() && game::DevMode::DeveloperOnly(run.scene) && !game::DevMode::enabled) {
        std::fprintf(stderr, "The %s scene is for developers only: start the game with --dev to open it\n",
                     run.scene.c_str());
        return 2;
    }

    // The first mode that matches returns, so this order is also the priority: --validate-content
    // together with --replay only validates. None of these modes reaches the installs further
    // down, so a mode that needs one must set it up itself.
    if (validateContent) return game::RunContentValidation();
    if (!exportHistory.empty()) return game::HistoryExport::WriteShared(exportHistory) ? 0 : 1;
    // The option takes exactly two values, so a list that is not empty has both the number and the
    // file name.
    if (!exportRecording.empty()) return ExportRecording(exportRecording[0], exportRecording[1]);
    if (!replayFile.empty()) return PlayRecordingFile(replayFile);
    // Returns before the shared setup below, so it installs the content, autopilot, recorder and
    // tape on its own. The autopilot and the generator get the same seed, 1 unless --seed is
    // given.
    if (!expertReference.empty()) {
        engine::Content::Install();
        game::Autopilot::InstallForLevels(static_cast<int>(run.seed.value_or(1)));
        game::AttemptRecorder::InstallForLevels();
        game::PlayTape::Instance().SetRecording(true);
        return game::ExpertReference::Generate(expertReference, run.seed.value_or(1)) ? 0 : 1;
    }
    // Every label shows its text in the player's language from the first frame.
    game::GameTexts::Install();
    // Only the part that was asked for is overridden: --quality high alone passes high and no
    // render scale. With neither option the call is skipped. Keep it ahead of ApplyStored, so the
    // override is already known when the options are applied.
    if (!quality.empty() || *renderScaleOption)
        game::GameOptions::OverrideGraphicsForThisRun(
            quality.empty() ? std::nullopt : game::GameOptions::ParseGraphicsQuality(quality),
            *renderScaleOption ? std::optional<float>(renderScale) : std::nullopt);
    game::GameOptions::ApplyStored();
    // Progress reports made while the platform cannot be reached wait in the request cache and
    // are sent once it can.
    Tarkel::Net::AWSWrapper::isCache = true;
    if (autopilot) {
        game::Autopilot::InstallForLevels(static_cast<int>(run.seed.value_or(1)));
        game::ArcadePilot::Install();
    }
    // run.scene is still empty here when --scene was left out, because RunHeadless picks the first
    // scene of the build list later and in its own copy. With a scene given, the run starts there
    // and no menus need tapping.
    if (autopilot && run.scene.empty()) game::MenuPilot::Install();
    // Every level played is measured for the operator's report.
    game::AttemptRecorder::InstallForLevels();
    if (expertGhost) game::ExpertGhost::SetEnabled(true);
    game::ExpertGhost::InstallForLevels();
    game::PlayTape::Instance().SetRecording(true);
    if (headless) {
        // RunHeadless calls onFinished after the last frame but before it resets the runtime, so
        // the scene is still there to be hashed. After RunHeadless returns it would be too late.
        if (printStateHash)
            run.onFinished = [] {
                std::printf("State hash: %s\n", game::PlayStateHash::Hex(game::PlayStateHash::OfScene()).c_str());
            };
        const int code = game::RunHeadless(run);
        if (autopilot) PrintPlannerWorstFrame();
        // RunHeadless has already saved the settings and pending progress, so only the attempt
        // history is left to flush. A failed flush turns code 0 into 1, but an error code from the
        // run is kept.
        return game::AttemptHistory::FlushShared() || code != 0 ? code : 1;
    }

    // The windowed path needs its own install and seeding, since RunHeadless does both itself.
    // Unlike there, the seed is not logged at this point.
    engine::Content::Install();
    engine::Random::SeedOrDraw(run.seed);
    window.scene = run.scene;
    if (!watchFile.empty()) {
        std::string error;
        std::optional<game::PlayRecording> recording = game::PlayRecording::Read(watchFile, &error);
        if (!recording) {
            std::fprintf(stderr, "Cannot play %s: %s\n", watchFile.c_str(), error.c_str());
            return 2;
        }
        // Refusal gives a message when the recording cannot be played and nothing when it can, so
        // a value here means stop.
        if (std::optional<std::string> refusal = game::ReplayRunner::Refusal(*recording)) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return 2;
        }
        // The recording's level replaces whatever --scene named. Both copies of the level name
        // must be taken before the recording is moved into the viewer below, as it must not be
        // read after that.
        window.scene = recording->level;
        game::ReportScreen::requestedLevel = recording->level;
        if (!game::ReplayViewer::Watch(std::move(*recording), "Report")) return 2;
    }
    // An omitted --frames is still -1 here and becomes 0, while a given count such as 120 passes
    // unchanged.
    window.frames = std::max(0, run.frames);
    const int code = engine::RunWindowed(window);
    if (autopilot) PrintPlannerWorstFrame();
    // In these three checks the call stands left of the test of code, so saving is tried even
    // after a run that ended with an error. Swapping the two would skip it. A failed save gives 1
    // only when the run itself went well; otherwise the code of the run is returned.
    if (!game::AttemptHistory::FlushShared() && code == 0) return 1;
    if (!engine::PlayerPrefs::Save() && code == 0) return 1;
    if (!engine::PendingSaves::WriteAll() && code == 0) return 1;
    return code;
}
