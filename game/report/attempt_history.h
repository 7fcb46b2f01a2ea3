#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/report/attempt_metrics.h"

namespace game {

// One attempt as the history keeps it.
struct StoredAttempt {
    // 1, 2, ... in the order the attempts were stored.
    int64_t number = 0;
    // When it was stored, UTC, "YYYY-MM-DD HH:MM:SS" (the database's clock, not the game's).
    std::string storedAt;
    AttemptMetrics metrics;
    // Bytes of its PlayRecording (empty for attempts stored before recordings were kept).
    size_t recordingBytes = 0;
};

// Every attempt at every level, in an SQLite database in the data folder. Stores go to a
// worker thread, each in its own transaction, so a frame never waits on the disk and a killed
// game keeps every attempt whose transaction committed. Progress (data.json) is not touched.
// Each attempt keeps its recording (PlayRecording's bytes) in a BLOB column; a file written
// before there were recordings gains the column on first open and its attempts read as having
// none (the schema's version is the database's user_version).
class AttemptHistory {
public:
    static constexpr const char* FileName = "history.sqlite";
    // The schema's version: 1 without recordings, 2 with.
    static constexpr int SchemaVersion = 2;

    // The history of the current data folder (a new one when the folder changed).
    static AttemptHistory& Shared();
    // Waits for the shared history's queued stores; false when one failed.
    static bool FlushShared();

    explicit AttemptHistory(std::filesystem::path file);
    // Finishes the queued stores.
    ~AttemptHistory();
    AttemptHistory(const AttemptHistory&) = delete;
    AttemptHistory& operator=(const AttemptHistory&) = delete;

    const std::filesystem::path& File() const { return file; }
    // Queues the attempt and its recording's bytes; returns at once.
    void Store(AttemptMetrics attempt, std::vector<uint8_t> recording = {});
    // The recording of attempt number (queued stores are finished first); empty when the
    // attempt has none or does not exist.
    std::vector<uint8_t> LoadRecording(int64_t number);
    // Waits until every queued store is done; false when any store since the last Flush failed
    // (each failure is also logged).
    bool Flush();
    // Every stored attempt, oldest first (queued stores are finished first). A missing file reads
    // as no attempts; an unreadable one is logged and reads as none.
    std::vector<StoredAttempt> Load();
    // The attempts at one level, oldest first.
    std::vector<StoredAttempt> LoadLevel(const std::string& level);

    // The cycles and damage columns: JSON arrays of records. Text that does not read gives an
    // empty list.
    static std::vector<CycleMetrics> CyclesFromJson(std::string_view text);
    static std::vector<DamageEvent> DamageFromJson(std::string_view text);

private:
    void Run();
    struct Queued {
        AttemptMetrics metrics;
        std::vector<uint8_t> recording;
    };
    bool Write(const Queued& attempt);

    std::filesystem::path file;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Queued> queue;
    bool busy = false;
    bool stopping = false;
    bool failed = false;
    std::thread worker;
};

}  // namespace game
