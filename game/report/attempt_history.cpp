// The history database: one table of attempts, a row each. The scalar metrics are columns (so a
// coordinator can query them); the cycles and damage events are JSON arrays in text columns,
// written and read by the same record reflection as the rest of the game's files. The worker
// opens the database per store: attempts are rare (one per level played), and a fresh
// connection holds no lock between them.
#include "game/report/attempt_history.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "engine/reflect/json_utility.h"

namespace game {
namespace {

// Closes the handle on every way out of a scope, including the one SQLite can leave behind after a
// failed open. sqlite3_close refuses while a statement is unfinalized, so statements have to be
// finalized before the Connection goes.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() {
        if (db) sqlite3_close(db);
    }
};

// Runs at every open. IF NOT EXISTS leaves an existing table as it is, so a column added here
// reaches older files only through a step in Migrate. AUTOINCREMENT keeps the number of a deleted
// row from being handed out again.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS attempts ("
    " number INTEGER PRIMARY KEY AUTOINCREMENT,"
    " storedAt TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,"
    " level TEXT NOT NULL, controls TEXT, outcome TEXT, stars INTEGER, correctStar INTEGER,"
    " timeStar INTEGER, damageStar INTEGER, durationSeconds REAL, idleSeconds REAL, damagePoints REAL,"
    " unitsDropped INTEGER, unitsSpilled INTEGER, closestUtilityMeters REAL, movingSeconds REAL,"
    " multiMotionShare REAL, cycles TEXT, damage TEXT, recording BLOB)";

// Brings a file of an older schema up to this one: version 1 had no recordings.
bool Migrate(sqlite3* db) {
    // A file that was just created reports version 0 but already has the recording column from
    // kSchema, so it skips the ALTER and only gets its version set.
    int version = 0;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (version >= AttemptHistory::SchemaVersion) return true;
    // The column is looked for, not inferred from the version: if an earlier run added it but
    // stopped before setting the version, a second ALTER would fail on the duplicate name. Field 1
    // of a table_info row is the column's name.
    bool hasRecording = false;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(attempts)", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            if (const unsigned char* name = sqlite3_column_text(s, 1);
                name && std::string_view(reinterpret_cast<const char*>(name)) == "recording")
                hasRecording = true;
    sqlite3_finalize(s);
    if (!hasRecording &&
        sqlite3_exec(db, "ALTER TABLE attempts ADD COLUMN recording BLOB", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(AttemptHistory::SchemaVersion);
    return sqlite3_exec(db, setVersion.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Leaves c ready for queries only when it returns true; on false c may still own a handle, which
// its destructor closes. Without create, a missing file is not made.
bool Open(const std::filesystem::path& file, bool create, Connection& c) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.string().c_str(), &c.db, flags, nullptr) != SQLITE_OK) {
        // For a reader a missing file just means no attempts yet, so it is not logged.
        if (create || std::filesystem::exists(file))
            engine::Log::Warning("History: cannot open " + file.string() + ": " +
                                 (c.db ? sqlite3_errmsg(c.db) : "out of memory"));
        return false;
    }
    // A statement that meets another connection's lock retries for up to 2000 ms before it fails.
    // This has to come before the first statement, since the schema check can already meet a lock.
    sqlite3_busy_timeout(c.db, 2000);
    char* error = nullptr;
    // SQLite may open a file without reading it, so one that is no database tends to fail here and
    // not above. The message is SQLite's allocation, hence sqlite3_free, which accepts null.
    if (sqlite3_exec(c.db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        engine::Log::Warning("History: " + file.string() +
                             " has no usable attempts table: " + (error ? error : "unknown error"));
        sqlite3_free(error);
        return false;
    }
    if (!Migrate(c.db)) {
        engine::Log::Warning("History: cannot bring " + file.string() + " up to date: " + sqlite3_errmsg(c.db));
        return false;
    }
    return true;
}

std::string ListJson(const std::vector<CycleMetrics>& cycles) {
    engine::Json list = engine::Json::array();
    for (const CycleMetrics& c : cycles) list.push_back(engine::JsonUtility::ToJsonNode(c));
    return engine::JsonUtility::Dump(list, false);
}

std::string ListJson(const std::vector<DamageEvent>& events) {
    engine::Json list = engine::Json::array();
    for (const DamageEvent& e : events) list.push_back(engine::JsonUtility::ToJsonNode(e));
    return engine::JsonUtility::Dump(list, false);
}

// Gives a bare array a named field so the record reflection can read it. The field's name must
// match the key ReadList puts around the text.
template <class T>
struct ListHolder {
    std::vector<T> items;
    GB_RECORD(items)
};

// Reads a JSON array column into records; a column that does not read gives none.
template <class T>
std::vector<T> ReadList(std::string_view text) {
    std::vector<T> out;
    // For example [{"points":5}] becomes {"items":[{"points":5}]}. A NULL column arrives as an
    // empty view, which leaves invalid JSON and so ends as an empty list.
    const std::string wrapped = std::string("{\"items\":") + std::string(text) + "}";
    std::string error;
    if (std::optional<ListHolder<T>> holder = engine::JsonUtility::FromJson<ListHolder<T>>(wrapped, &error))
        out = std::move(holder->items);
    return out;
}

// The view points into SQLite's memory and ends with the next step or the finalize, so it must be
// parsed before then. The text is fetched before the byte count because fetching may convert the
// value and change its size.
std::string_view ColumnView(sqlite3_stmt* s, int i) {
    const unsigned char* text = sqlite3_column_text(s, i);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, i))};
}

// Copies the text, so the result outlives the row. The null test is needed because a std::string
// cannot be built from a null pointer.
std::string Column(sqlite3_stmt* s, int i) {
    const unsigned char* text = sqlite3_column_text(s, i);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// Compares the data folder's path at each call. When it has changed, the new history is built
// first and the assignment then destroys the old one, which finishes its queue before this
// returns. References from earlier calls end there, so fetch the history anew for each use.
AttemptHistory& AttemptHistory::Shared() {
    static std::unique_ptr<AttemptHistory> shared;
    static std::mutex guard;
    std::lock_guard lock(guard);
    const std::filesystem::path wanted = engine::DataFolder::Path() / FileName;
    if (!shared || shared->File() != wanted) shared = std::make_unique<AttemptHistory>(wanted);
    return *shared;
}

bool AttemptHistory::FlushShared() { return Shared().Flush(); }

// The thread starts in the body, when the members it uses are initialised. It holds this, so the
// object has to stay at its address.
AttemptHistory::AttemptHistory(std::filesystem::path file_) : file(std::move(file_)) {
    worker = std::thread([this] { Run(); });
}

// Run leaves its loop only on an empty queue, so the join waits for the stores still pending.
// Setting the flag under the mutex keeps the worker from missing the wake between testing its
// condition and going to sleep.
AttemptHistory::~AttemptHistory() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

// Holds the mutex only for the push, and the worker lets go of it while writing, so the caller
// does not wait on the disk. Queue order becomes the order of the row numbers.
void AttemptHistory::Store(AttemptMetrics attempt, std::vector<uint8_t> recording) {
    {
        std::lock_guard lock(mutex);
        queue.push_back(Queued{std::move(attempt), std::move(recording)});
    }
    wake.notify_all();
}

// An empty queue is not enough: the last attempt has already left it while it is being written,
// hence busy. Reading the failure flag also clears it, so each failure is reported to one Flush.
// Calling this from the worker would wait forever.
bool AttemptHistory::Flush() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && !busy; });
    const bool ok = !failed;
    failed = false;
    return ok;
}

void AttemptHistory::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        // Stopping alone does not end the loop. With two attempts queued at shutdown, both are
        // written before the empty queue lets it break.
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty()) break;
        Queued next = std::move(queue.front());
        queue.pop_front();
        // Set under the same lock as the pop, so Flush cannot see an empty queue and an idle
        // worker before the write has begun.
        busy = true;
        lock.unlock();
        const bool ok = Write(next);
        lock.lock();
        if (!ok) failed = true;
        busy = false;
        if (queue.empty()) idle.notify_all();
    }
    idle.notify_all();
}

// Runs on the worker without the mutex, so it touches only its argument and the file path, which
// stays fixed after construction.
bool AttemptHistory::Write(const Queued& queued) {
    const AttemptMetrics& a = queued.metrics;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    Connection c;
    if (!Open(file, true, c)) return false;
    sqlite3_stmt* s = nullptr;
    const char* sql =
        "INSERT INTO attempts (level, controls, outcome, stars, correctStar, timeStar, damageStar, durationSeconds,"
        " idleSeconds, damagePoints, unitsDropped, unitsSpilled, closestUtilityMeters, movingSeconds,"
        " multiMotionShare, cycles, damage, recording) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // IMMEDIATE takes the write lock up front, so a wait for another writer happens before the
    // insert. If it fails, the prepare is skipped and s stays null, which sqlite3_finalize
    // accepts.
    bool ok = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(c.db, sql, -1, &s, nullptr) == SQLITE_OK;
    if (ok) {
        const std::string cycles = ListJson(a.cycles);
        const std::string damage = ListJson(a.damage);
        // Parameters count from 1, hence the pre-increment. The binds must follow the column list
        // in the INSERT exactly; number and storedAt are left out there and filled in by the
        // database.
        int i = 0;
        sqlite3_bind_text(s, ++i, a.level.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, ++i, a.controls.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, ++i, a.outcome.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, ++i, a.stars);
        sqlite3_bind_int(s, ++i, a.correctStar);
        sqlite3_bind_int(s, ++i, a.timeStar);
        sqlite3_bind_int(s, ++i, a.damageStar);
        sqlite3_bind_double(s, ++i, a.durationSeconds);
        sqlite3_bind_double(s, ++i, a.idleSeconds);
        sqlite3_bind_double(s, ++i, a.damagePoints);
        sqlite3_bind_int(s, ++i, a.unitsDropped);
        sqlite3_bind_int(s, ++i, a.unitsSpilled);
        sqlite3_bind_double(s, ++i, a.closestUtilityMeters);
        sqlite3_bind_double(s, ++i, a.movingSeconds);
        sqlite3_bind_double(s, ++i, a.multiMotionShare);
        sqlite3_bind_text(s, ++i, cycles.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, ++i, damage.c_str(), -1, SQLITE_TRANSIENT);
        // NULL marks an attempt without a recording, and LoadRecording and the length in LoadLevel
        // both read it as empty.
        if (queued.recording.empty())
            sqlite3_bind_null(s, ++i);
        else
            sqlite3_bind_blob(s, ++i, queued.recording.data(), static_cast<int>(queued.recording.size()),
                              SQLITE_TRANSIENT);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    sqlite3_finalize(s);
    if (ok) ok = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // The message is read before the ROLLBACK, which would replace it. If BEGIN itself failed
        // there is no transaction, and the ROLLBACK's error is ignored.
        engine::Log::Warning("History: could not store the attempt at " + a.level + " in " + file.string() + ": " +
                             sqlite3_errmsg(c.db));
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

std::vector<CycleMetrics> AttemptHistory::CyclesFromJson(std::string_view text) { return ReadList<CycleMetrics>(text); }

std::vector<DamageEvent> AttemptHistory::DamageFromJson(std::string_view text) { return ReadList<DamageEvent>(text); }

std::vector<StoredAttempt> AttemptHistory::Load() { return LoadLevel(""); }

std::vector<StoredAttempt> AttemptHistory::LoadLevel(const std::string& level) {
    // Comes before the exists test, because a queued store may be the one that creates the file.
    Flush();
    std::vector<StoredAttempt> out;
    if (!std::filesystem::exists(file)) return out;
    Connection c;
    if (!Open(file, false, c)) return out;
    const char* sql =
        "SELECT number, storedAt, level, controls, outcome, stars, correctStar, timeStar, damageStar,"
        " durationSeconds, idleSeconds, damagePoints, unitsDropped, unitsSpilled, closestUtilityMeters,"
        " movingSeconds, multiMotionShare, cycles, damage, length(recording) FROM attempts"
        " WHERE ?1 = '' OR level = ?1 ORDER BY number";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(c.db, sql, -1, &s, nullptr) != SQLITE_OK) {
        engine::Log::Warning("History: cannot read " + file.string() + ": " + sqlite3_errmsg(c.db));
        return out;
    }
    sqlite3_bind_text(s, 1, level.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) {
        StoredAttempt row;
        // Result columns count from 0, unlike the bound parameters, hence the post-increment. The
        // reads must keep the order of the SELECT list.
        int i = 0;
        row.number = sqlite3_column_int64(s, i++);
        row.storedAt = Column(s, i++);
        AttemptMetrics& m = row.metrics;
        m.level = Column(s, i++);
        m.controls = Column(s, i++);
        m.outcome = Column(s, i++);
        m.stars = sqlite3_column_int(s, i++);
        m.correctStar = sqlite3_column_int(s, i++) != 0;
        m.timeStar = sqlite3_column_int(s, i++) != 0;
        m.damageStar = sqlite3_column_int(s, i++) != 0;
        m.durationSeconds = static_cast<float>(sqlite3_column_double(s, i++));
        m.idleSeconds = static_cast<float>(sqlite3_column_double(s, i++));
        m.damagePoints = static_cast<float>(sqlite3_column_double(s, i++));
        m.unitsDropped = sqlite3_column_int(s, i++);
        m.unitsSpilled = sqlite3_column_int(s, i++);
        m.closestUtilityMeters = static_cast<float>(sqlite3_column_double(s, i++));
        m.movingSeconds = static_cast<float>(sqlite3_column_double(s, i++));
        m.multiMotionShare = static_cast<float>(sqlite3_column_double(s, i++));
        m.cycles = CyclesFromJson(ColumnView(s, i++));
        m.damage = DamageFromJson(ColumnView(s, i++));
        // Only the length is selected, so listing attempts does not hand back their recordings.
        // The length of NULL is NULL, which reads as 0.
        row.recordingBytes = static_cast<size_t>(std::max<int64_t>(0, sqlite3_column_int64(s, i++)));
        out.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    return out;
}

}  // namespace game

namespace game {

std::vector<uint8_t> AttemptHistory::LoadRecording(int64_t number) {
    Flush();
    std::vector<uint8_t> out;
    if (!std::filesystem::exists(file)) return out;
    Connection c;
    if (!Open(file, false, c)) return out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(c.db, "SELECT recording FROM attempts WHERE number = ?1", -1, &s, nullptr) != SQLITE_OK) {
        engine::Log::Warning("History: cannot read " + file.string() + ": " + sqlite3_errmsg(c.db));
        return out;
    }
    sqlite3_bind_int64(s, 1, number);
    if (sqlite3_step(s) == SQLITE_ROW) {
        // The pointer belongs to the statement, so the bytes are copied out before the finalize. A
        // NULL column gives a null pointer and leaves the result empty.
        const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
        const int size = sqlite3_column_bytes(s, 0);
        if (blob && size > 0) out.assign(blob, blob + size);
    }
    sqlite3_finalize(s);
    return out;
}

}  // namespace game
