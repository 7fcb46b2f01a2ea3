#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/field_visitor.h"
#include "game/report/attempt_metrics.h"
#include "game/report/play_recording.h"

namespace game {

// The expert's run of every level: the autopilot's metrics, played once per build headless with
// a fixed seed and stored with the content (content/report/expert.json), so the game compares
// an attempt with it without playing anything at start.
struct ExpertReferenceFile {
    // The seed the autopilot played with.
    int seed = 1;
    std::vector<AttemptMetrics> levels;
    GB_RECORD(seed, levels)
};

class ExpertReference {
public:
    // content/report/expert.json.
    static std::filesystem::path File();
    // The expert's attempt at level, or nullptr when the file has none (read once, then kept;
    // an unreadable file is logged and reads as empty).
    static const AttemptMetrics* For(const std::string& level);
    // Forgets the files read, so the next For and RecordingFor read them again.
    static void Reload();
    // The expert's recording of level, with ghost samples: content/report/expert/LEVEL.gbreplay.
    static std::filesystem::path RecordingFile(const std::string& level);
    // That recording, or nullptr when there is none or it does not read (logged once).
    static const PlayRecording* RecordingFor(const std::string& level);

    // The levels of the build list's level table that are in the build and end on a result
    // scene: the ones the autopilot plays to a rating.
    static std::vector<std::string> PlayedLevels();
    // The level's name as the job screen shows it (the table's "title", in the player's
    // language), or the key itself when the table has none for it.
    static std::string Title(const std::string& level);
    // Plays each level headless (the autopilot must be installed for levels), fixed 1/60 s
    // frames, seeded with seed, until its result scene loads or maxSeconds of game time pass,
    // and writes what the recorder measured to file, and each level's recording beside it
    // (expert/LEVEL.gbreplay). Progress goes to a temporary data folder.
    // False (logged) when a level did not end or the file cannot be written.
    static bool Generate(const std::filesystem::path& file, uint64_t seed, float maxSeconds = 900.0f);
};

}  // namespace game
