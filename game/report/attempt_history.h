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
};

// Every attempt at every level, in an SQLite database in the data folder. Stores go to a
// worker thread, each in its own transaction, so a frame never waits on the disk and a killed
// game keeps every attempt whose transaction committed. Progress (data.json) is not touched.
class AttemptHistory {
public:
    static constexpr const char* FileName = "history.sqlite";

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
    // Queues the attempt; returns at once.
    void Store(AttemptMetrics attempt);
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
    bool Write(const AttemptMetrics& attempt);

    std::filesystem::path file;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<AttemptMetrics> queue;
    bool busy = false;
    bool stopping = false;
    bool failed = false;
    std::thread worker;
};

}  // namespace game
