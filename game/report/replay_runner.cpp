/*
 * Plays a recording again without drawing and tells whether it ends as it did the first time. A
 * recording of missing or changed content is turned away before the process is touched. Otherwise
 * the run swaps in a scratch data folder and a clock of its own, resets the runtime, steps through
 * the recorded frames, and puts the settings back before comparing results.
 */
#include "game/report/replay_runner.h"

#include <cstdio>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/io/content.h"
#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"
#include "engine/time/time.h"
#include "game/autopilot/pilot_installer.h"
#include "game/report/attempt_recorder.h"
#include "game/report/play_state_hash.h"
#include "game/report/play_tape.h"

namespace game {

std::optional<std::string> ReplayRunner::Refusal(const PlayRecording& recording) {
    // Tested before the hash, which is 0 for a level without a scene file.
    if (!engine::Content::ScenePath(recording.level))
        return "This recording is of " + recording.level + ", which this version of the game does not have.";
    if (LevelContentHash::Of(recording.level) != recording.contentHash)
        return "This recording was made with a different version of " + recording.level +
               ": the level has changed since, so it cannot be played again.";
    return std::nullopt;
}

std::string ReplayRunner::Describe(const PlayRecording& r) {
    std::string stars;
    for (auto [earned, name] : {std::pair{r.correctStar, "done right"}, std::pair{r.damageStar, "no damage"},
                                std::pair{r.timeStar, "on time"}})
        if (earned) stars += (stars.empty() ? "" : ", ") + std::string(name);
    char line[256];
    // Two stars read as "2 stars (done right, on time)". A line longer than 255 characters is cut
    // short.
    std::snprintf(line, sizeof line, "%s: %s, %d star%s%s%s%s, %.3f s, damage %.2f, state %s", r.level.c_str(),
                  r.outcome.c_str(), r.Stars(), r.Stars() == 1 ? "" : "s", stars.empty() ? "" : " (", stars.c_str(),
                  stars.empty() ? "" : ")", r.durationSeconds, r.damagePoints, PlayStateHash::Hex(r.stateHash).c_str());
    return line;
}

ReplayOutcome ReplayRunner::PlayHeadless(const PlayRecording& recording) {
    ReplayOutcome out;
    if (std::optional<std::string> refusal = Refusal(recording)) {
        out.message = *refusal;
        return out;
    }
    const std::filesystem::path previousData = engine::DataFolder::Path();
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() /
        ("groundbreaker-replay-" + std::to_string(recording.seed & 0xFFFFFFu) + "-" + recording.level);
    std::error_code ec;
    // The folder name comes from the seed and level, so a run of the same recording could have
    // left files here.
    std::filesystem::remove_all(scratch, ec);
    engine::DataFolder::SetPath(scratch);
    engine::PlayerPrefs::Reload();
    const bool wasSuspended = PilotInstaller::suspended;
    PilotInstaller::suspended = true;

    double now = 0.0;
    // The clock reads the local now by reference, so it must be unset before this function
    // returns.
    engine::Clock::Set([&now] { return now; });
    engine::Runtime::Reset();
    engine::Content::Install();
    AttemptRecorder::InstallForLevels();
    // The loop below stops once LastReplay has a value, so an earlier one is cleared first.
    AttemptRecorder::ForgetLastReplay();
    PlayTape& tape = PlayTape::Instance();
    tape.BeginReplay(recording);
    if (engine::SceneManager::LoadSceneNow(recording.level)) {
        out.played = true;
        while (!tape.ReplayDone() && !AttemptRecorder::LastReplay()) {
            // Read before Step, which uses up the frame. The clock advances by the recorded step,
            // not by real time.
            const float step = tape.NextStep();
            now += step;
            engine::Runtime::Step(step, engine::FrameOptions{.render = false});
        }
    } else {
        out.message = "The level " + recording.level + " could not be loaded.";
    }
    out.result = AttemptRecorder::LastReplayResult();
    out.metrics = AttemptRecorder::LastReplay();
    // Done while the scratch preferences are still loaded: the scheme put back was saved from them
    // and must not be written over the player's own.
    tape.EndReplay();
    engine::Runtime::Reset();
    engine::Clock::Set(nullptr);
    PilotInstaller::suspended = wasSuspended;
    engine::DataFolder::SetPath(previousData);
    engine::PlayerPrefs::Reload();
    std::filesystem::remove_all(scratch, ec);

    if (!out.played) return out;
    if (!out.result) {
        out.message = "The replay of " + recording.level + " ran out of frames before the job ended.";
        return out;
    }
    const PlayRecording& r = *out.result;
    // The comparison is exact, floats included: a duration one bit off counts as a mismatch.
    out.matches = r.outcome == recording.outcome && r.correctStar == recording.correctStar &&
                  r.timeStar == recording.timeStar && r.damageStar == recording.damageStar &&
                  r.durationSeconds == recording.durationSeconds && r.damagePoints == recording.damagePoints &&
                  r.stateHash == recording.stateHash;
    out.message = out.matches ? "The replay ended as recorded." : "The replay did not end as recorded.";
    return out;
}

}  // namespace game
