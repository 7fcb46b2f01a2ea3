/*
 * Serves the expert's metrics and recordings out of the content folder, and produces them by
 * playing the levels. Lookups fill two caches the first time they are asked and answer from memory
 * afterwards, until a reload empties both. The build list's level table decides which levels are
 * played and how they are titled. Generating takes over process-wide state (clock, data folder,
 * preferences, random seed, tape, attempt sink) for the whole run, so it must not overlap with a
 * live game, and it hands that state back before it writes the metrics file.
 */
#include "game/report/expert_reference.h"

#include <map>
#include <optional>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/io/content.h"
#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "engine/reflect/bounded_json.h"
#include "engine/reflect/json_utility.h"
#include "engine/time/stopwatch.h"
#include "engine/time/time.h"
#include "game/localization/game_texts.h"
#include "game/report/attempt_recorder.h"
#include "game/report/play_tape.h"

namespace game {
namespace {

// Nullopt means the file has not been tried yet; a file with no levels means it was tried and gave
// nothing.
std::optional<ExpertReferenceFile>& Cached() {
    static std::optional<ExpertReferenceFile> cached;
    return cached;
}

// A key holding nullopt records a failed read. Map nodes do not move on insertion, so pointers
// from RecordingFor outlive later lookups of other levels.
std::map<std::string, std::optional<PlayRecording>>& Recordings() {
    static std::map<std::string, std::optional<PlayRecording>> recordings;
    return recordings;
}

}  // namespace

std::filesystem::path ExpertReference::RecordingFile(const std::string& level) {
    return engine::Content::Root() / "report" / "expert" / (level + ".gbreplay");
}

// The pointer leads into the cache and stays valid until Reload.
const PlayRecording* ExpertReference::RecordingFor(const std::string& level) {
    auto& recordings = Recordings();
    auto it = recordings.find(level);
    if (it == recordings.end()) {
        std::string error;
        std::optional<PlayRecording> read = PlayRecording::Read(RecordingFile(level), &error);
        if (!read) engine::Log::Warning("Report: the expert's recording of " + level + " " + error);
        // Failures are stored too, so a missing recording is neither read nor logged again for
        // each request.
        it = recordings.emplace(level, std::move(read)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::filesystem::path ExpertReference::File() { return engine::Content::Root() / "report" / "expert.json"; }

// Ends the life of each pointer that For and RecordingFor have given out; callers must ask again.
void ExpertReference::Reload() {
    Cached().reset();
    Recordings().clear();
}

const AttemptMetrics* ExpertReference::For(const std::string& level) {
    std::optional<ExpertReferenceFile>& cached = Cached();
    if (!cached) {
        // Filled before the read, so a missing or broken file leaves an empty list behind and
        // later calls do not retry it.
        cached.emplace();
        if (std::optional<std::string> text = engine::TextFile::Read(File())) {
            std::string error;
            if (std::optional<ExpertReferenceFile> read =
                    engine::JsonUtility::FromJson<ExpertReferenceFile>(*text, &error))
                cached = std::move(*read);
            else
                engine::Log::Warning("Report: " + File().string() + " does not read: " + error);
        } else {
            engine::Log::Warning("Report: no expert reference at " + File().string());
        }
    }
    for (const AttemptMetrics& m : cached->levels)
        if (m.level == level) return &m;
    return nullptr;
}

namespace {

// The build list's level table; an empty array when the file is missing or not an object.
nlohmann::ordered_json LevelTable() {
    const std::optional<std::string> text = engine::TextFile::Read(engine::Content::Root() / "build_list.json");
    if (!text) return nlohmann::ordered_json::array();
    nlohmann::ordered_json list = engine::BoundedJson::Parse(*text);
    // The order matters: "levels" may be looked up only once the value is known to be an object.
    if (list.is_discarded() || !list.is_object() || !list.contains("levels") || !list["levels"].is_array())
        return nlohmann::ordered_json::array();
    // A part of a local is not moved by itself on return; without the move the whole table would
    // be copied.
    return std::move(list["levels"]);
}

// An absent field and one of another type both read as empty, so callers need a single test.
std::string StringField(const nlohmann::ordered_json& level, const char* name) {
    const auto found = level.find(name);
    return found != level.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::vector<std::string> ExpertReference::PlayedLevels() {
    std::vector<std::string> out;
    for (const auto& level : LevelTable()) {
        if (!level.is_object()) continue;
        const std::string scene = StringField(level, "scene");
        // An entry without "inBuild" counts as not in the build.
        if (level.value("inBuild", false) && !StringField(level, "resultScene").empty() && !scene.empty())
            out.push_back(scene);
    }
    return out;
}

std::string ExpertReference::Title(const std::string& level) {
    for (const auto& entry : LevelTable()) {
        if (!entry.is_object() || StringField(entry, "scene") != level) continue;
        const std::string title = StringField(entry, "title");
        // An entry with no title does not end the search; if no later entry of the same scene has
        // one, the key is returned.
        if (!title.empty()) return GameTexts::Tr(title);
    }
    return level;
}

bool ExpertReference::Generate(const std::filesystem::path& file, uint64_t seed, float maxSeconds) {
    constexpr float Frame = 1.0f / 60.0f;
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("groundbreaker-expert-" + std::to_string(seed));
    std::error_code ec;

    ExpertReferenceFile out;
    out.seed = static_cast<int>(seed);
    bool ok = true;
    std::optional<AttemptMetrics> captured;
    // The sink refers to a local of this function, so it has to be cleared before returning.
    AttemptRecorder::attemptSink = [&captured](const AttemptMetrics& m) { captured = m; };
    PlayTape& tape = PlayTape::Instance();
    const bool wasRecording = tape.Recording();
    tape.SetRecording(true);
    tape.SetKeepGhost(true);
    std::filesystem::create_directories(file.parent_path() / "expert", ec);
    double now = 0.0;
    for (const std::string& level : PlayedLevels()) {
        // Each level starts as on a first start: no progress, default settings (a lesson stores
        // its scheme, which must not carry over into the next level).
        std::filesystem::remove_all(scratch, ec);
        // The folder changes before the preferences are read again; the other way round they would
        // come from the previous folder.
        engine::DataFolder::SetPath(scratch);
        engine::PlayerPrefs::Reload();
        now = 0.0;
        engine::Clock::Set([&now] { return now; });
        engine::Runtime::Reset();
        // Seeding anew per level keeps its random sequence from depending on the levels played
        // before it.
        engine::Random::Seed(seed);
        engine::Content::Install();
        // Otherwise a level that never finishes would be credited with the metrics of the one
        // before.
        captured.reset();
        if (!engine::SceneManager::LoadSceneNow(level)) {
            ok = false;
            continue;
        }
        // Leaving the level's scene ends the loop early; 900 s is about 54000 steps. The clock
        // moves before each step, so the step already sees its new time.
        for (float t = 0.0f; t < maxSeconds && engine::SceneManager::GetActiveScene().name == level; t += Frame) {
            now += Frame;
            engine::Runtime::Step(Frame);
        }
        if (!captured) {
            engine::Log::Error("Expert reference: the autopilot did not finish " + level);
            ok = false;
            continue;
        }
        engine::Log::Info("Expert reference: " + level + " in " + std::to_string(captured->durationSeconds) + " s, " +
                          std::to_string(captured->CycleCount()) + " cycles, " + std::to_string(captured->stars) +
                          " stars");
        // The metrics stay in the list even if writing the recording fails below; only the result
        // turns false.
        out.levels.push_back(*captured);
        const std::filesystem::path recordingFile = file.parent_path() / "expert" / (level + ".gbreplay");
        if (!AttemptRecorder::LastRecording() || !AttemptRecorder::LastRecording()->Write(recordingFile)) {
            engine::Log::Error("Expert reference: cannot write " + recordingFile.string());
            ok = false;
        }
    }
    tape.SetKeepGhost(false);
    tape.SetRecording(wasRecording);
    engine::Runtime::Reset();
    // The installed clock reads a local variable and must go before that variable does.
    engine::Clock::Set(nullptr);
    AttemptRecorder::attemptSink = nullptr;
    // Leaves the scratch folder before it is deleted, and rereads the preferences so the last
    // level's values do not linger in memory.
    engine::DataFolder::SetPath({});
    engine::PlayerPrefs::Reload();
    std::filesystem::remove_all(scratch, ec);
    // Written even after failures, with the unfinished levels left out; the return value tells the
    // caller.
    if (!engine::TextFile::Write(file, engine::JsonUtility::ToJson(out, true) + "\n")) {
        engine::Log::Error("Expert reference: cannot write " + file.string());
        return false;
    }
    Reload();
    return ok;
}

}  // namespace game
