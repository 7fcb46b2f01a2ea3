/*
 * Stores the server's accounts, sessions, games, events, badges, ads and places in one SQLite
 * file. The constructor opens the connection, creates missing tables and seeds the default game,
 * so the other methods can count on the schema. Queries and writes go through Statement: bind
 * parameters from 1, step, then read columns from 0, with failures thrown as DatabaseError. All of
 * them share the one connection db_, and AwardBadge and FailShared also read state that belongs to
 * that connection, so they depend on what ran on it just before.
 */
#include "app/groundbreaker-devserver/dev_database.h"

#include <sqlite3.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/groundbreaker-devserver/bounded_json.h"
#include "app/groundbreaker-devserver/password_hash.h"

namespace devserver {

// A prepared statement with positional parameters bound from 1.
class DevDatabase::Statement {
public:
    // When prepare fails SQLite leaves stmt_ null, so nothing leaks although the destructor does
    // not run after this throw.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw DatabaseError(std::string("prepare failed: ") + sqlite3_errmsg(db));
        }
    }
    // Also ends a read that stopped before its last row, as the lookups that step only once do. An
    // unfinished statement would keep its read open and stop the connection from closing.
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. Callers rely on that:
        // FindSessionByAccessToken binds a temporary hash that is gone by the time it steps. The
        // explicit length keeps embedded zero bytes, and an empty string is bound as empty text,
        // not as NULL.
        Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // A plain int argument is ambiguous between this overload and the double one, so callers pass
    // std::int64_t.
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& Bind(int index, double value) {
        Check(sqlite3_bind_double(stmt_, index, value));
        return *this;
    }

    // True while a row is available.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Constraint violations end up here, and so does a lock that another connection held
        // longer than the busy timeout.
        throw DatabaseError(std::string("step failed: ") + sqlite3_errmsg(db_));
    }
    // Steps to the end and ignores any rows. A write takes effect only through this call; binding
    // alone changes nothing.
    void Run() {
        while (Step()) {
        }
    }

    // Reads the current row, so it is valid only after Step returned true. A NULL column gives an
    // empty string and cannot be told apart from empty text.
    std::string Text(int column) const {
        // The text must be fetched before its byte count, because fetching may convert the value
        // and so change its length.
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        if (text == nullptr) return {};
        return std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    double Real(int column) const { return sqlite3_column_double(stmt_, column); }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw DatabaseError(std::string("bind failed: ") + sqlite3_errmsg(db_));
    }
    // Borrowed from DevDatabase for error messages; the connection has to outlive the statement.
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// Runs at every opening and only creates what is absent. A column added to a table here therefore
// does not reach a file that already has that table. The keys carry rules that the methods lean
// on: one account per email regardless of ASCII letter case, one registration per player and game,
// and one badge of a kind per player and game. There are no foreign keys, so SQLite does not check
// that a crid or game_id exists elsewhere.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  crid TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  first_name TEXT NOT NULL,
  last_name TEXT NOT NULL,
  zip_code TEXT NOT NULL,
  password_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
  id INTEGER PRIMARY KEY,
  crid TEXT NOT NULL,
  access_hash TEXT NOT NULL UNIQUE,
  access_expires INTEGER NOT NULL,
  refresh_hash TEXT NOT NULL UNIQUE,
  refresh_expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS games(game_id TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS registrations(
  crid TEXT NOT NULL,
  game_id TEXT NOT NULL,
  registered_at INTEGER NOT NULL,
  PRIMARY KEY(crid, game_id));
CREATE TABLE IF NOT EXISTS event_schemas(
  game_id TEXT NOT NULL,
  event TEXT NOT NULL,
  members TEXT NOT NULL,
  badge_member TEXT NOT NULL DEFAULT '',
  badge_key TEXT NOT NULL DEFAULT '',
  PRIMARY KEY(game_id, event));
CREATE TABLE IF NOT EXISTS badge_types(
  game_id TEXT NOT NULL,
  badge_key TEXT NOT NULL,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  title_sp TEXT NOT NULL,
  description_sp TEXT NOT NULL,
  image TEXT NOT NULL,
  PRIMARY KEY(game_id, badge_key));
CREATE TABLE IF NOT EXISTS badges(
  crid TEXT NOT NULL,
  game_id TEXT NOT NULL,
  badge_key TEXT NOT NULL,
  awarded_at INTEGER NOT NULL,
  PRIMARY KEY(crid, game_id, badge_key));
CREATE TABLE IF NOT EXISTS events(
  id INTEGER PRIMARY KEY,
  crid TEXT NOT NULL,
  game_id TEXT NOT NULL,
  event TEXT NOT NULL,
  data TEXT NOT NULL,
  received_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS ads(
  id INTEGER PRIMARY KEY,
  game_id TEXT NOT NULL,
  adid TEXT NOT NULL,
  zip TEXT NOT NULL DEFAULT '',
  text TEXT NOT NULL,
  sponsor_url TEXT NOT NULL,
  url TEXT NOT NULL,
  url2 TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS places(
  id INTEGER PRIMARY KEY,
  lat REAL NOT NULL,
  lng REAL NOT NULL,
  postal_code TEXT NOT NULL,
  locality TEXT NOT NULL,
  country TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS certificate_mails(
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL,
  first_name TEXT NOT NULL,
  crid TEXT NOT NULL,
  game_id TEXT NOT NULL,
  sent_at INTEGER NOT NULL);
)sql";

// One event type the default game may send, with the member names that are stored as a JSON array.
// badgeKey refers to a SeedBadge key by text alone, so a rename must be made in both lists.
struct SeedSchema {
    const char* event;
    std::vector<std::string> members;
    const char* badgeMember;
    const char* badgeKey;
};

struct SeedBadge {
    const char* key;
    const char* title;
    const char* description;
    const char* titleSp;
    const char* descriptionSp;
};

}  // namespace

DevDatabase::DevDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before closing. A failed open
        // normally still yields a handle that must be closed; it is null only when memory ran out.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    // Waits up to 5 seconds for another connection's lock before giving up. It is set first so
    // that the schema and seed writes below can wait as well.
    sqlite3_busy_timeout(db_, 5000);
    // A constructor that throws gets no destructor call, so the handle has to be closed here
    // before the error goes on.
    try {
        // In WAL mode readers can go on while one connection writes. The mode is stored in the
        // file and outlasts this connection.
        Exec("PRAGMA journal_mode=WAL");
        // Every commit is on disk before it returns; the server answers only after committing.
        Exec("PRAGMA synchronous=FULL");
        Exec(kSchema);
        // Needs the tables from kSchema, so it has to come after them.
        Seed();
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

// SQLite refuses to close while statements are open. Every Statement here is local to a method or
// a temporary, so none is left by now.
DevDatabase::~DevDatabase() { sqlite3_close(db_); }

// SQLite's own name for the main database file, which may differ in form from the path given to
// the constructor. A temporary or in-memory database gives an empty string.
std::string DevDatabase::Path() const {
    const char* file = sqlite3_db_filename(db_, "main");
    return file != nullptr ? file : "";
}

// Ends a failed piece of shared work: rolls back what is still open and hands the same error to
// everyone who took part.
std::vector<std::exception_ptr> DevDatabase::FailShared(std::exception_ptr error,
                                                        std::vector<std::exception_ptr> errors) {
    // Autocommit is off only inside a transaction. Without this test, ROLLBACK would itself fail
    // when none is open.
    if (!sqlite3_get_autocommit(db_)) {
        try {
            Exec("ROLLBACK");
        } catch (const DatabaseError&) {
            // A failed commit may already have rolled back on its own.
        }
    }
    // Overwrites each slot, whether it was null or held an error of its own, because the rollback
    // undid the work of all. The number of slots stays the same.
    for (auto& each : errors) each = error;
    return errors;
}

// For SQL without parameters. It may hold several statements, as kSchema does, and those before a
// failing one keep their effect unless a transaction surrounds them.
void DevDatabase::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied and then freed before the throw.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError(text);
    }
}

// Runs at every opening. INSERT OR IGNORE leaves rows with an existing key as they are, so edits
// made in the file survive, but a text changed here does not reach a file that was seeded before.
void DevDatabase::Seed() {
    const std::string game = kDefaultGame;
    const std::vector<SeedSchema> schemas = {
        {"bronzeBadgeChange", {"bronzeBadgeCompleted"}, "bronzeBadgeCompleted", "bronzeBadge"},
        {"silverBadgeChange", {"silverBadgeCompleted"}, "silverBadgeCompleted", "silverBadge"},
        {"goldBadgeChange", {"goldBadgeCompleted"}, "goldBadgeCompleted", "goldBadge"},
        {"levelUpdate", {"levelName", "numberOfStars", "usedSimpleControls"}, "", ""},
        {"starUpdate", {"totalNumberOfStars"}, "", ""},
    };
    const std::vector<SeedBadge> badges = {
        {"bronzeBadge", "Bronze Digger", "You earned more than 5 stars in the training yard.", "Excavador de bronce",
         "Ganaste más de 5 estrellas en el patio de entrenamiento."},
        {"silverBadge", "Silver Digger", "You earned more than 15 stars in the training yard.", "Excavador de plata",
         "Ganaste más de 15 estrellas en el patio de entrenamiento."},
        {"goldBadge", "Gold Digger", "You earned more than 25 stars in the training yard.", "Excavador de oro",
         "Ganaste más de 25 estrellas en el patio de entrenamiento."},
    };
    // Groups the nine inserts (one game, five schemas, three badges) in one InTransaction call. As
    // separate commits, each would wait for the disk under synchronous=FULL.
    InTransaction([&] {
        AddGame(game);
        for (const SeedSchema& schema : schemas) {
            // The temporary statement lives until the end of the whole chain, so Run finishes
            // before it is finalized. The members are written as a JSON array of strings, the form
            // EventSchemas reads back.
            Statement(db_,
                      "INSERT OR IGNORE INTO event_schemas(game_id, event, members, badge_member, "
                      "badge_key) VALUES(?, ?, ?, ?, ?)")
                .Bind(1, game)
                .Bind(2, std::string(schema.event))
                .Bind(3, nlohmann::json(schema.members).dump())
                .Bind(4, std::string(schema.badgeMember))
                .Bind(5, std::string(schema.badgeKey))
                .Run();
        }
        for (const SeedBadge& badge : badges) {
            // The image path is derived from the key: bronzeBadge becomes
            // /pictures/bronzeBadge.png. Renaming a key thus also changes the picture it points
            // to.
            Statement(db_,
                      "INSERT OR IGNORE INTO badge_types(game_id, badge_key, title, description, "
                      "title_sp, description_sp, image) VALUES(?, ?, ?, ?, ?, ?, ?)")
                .Bind(1, game)
                .Bind(2, std::string(badge.key))
                .Bind(3, std::string(badge.title))
                .Bind(4, std::string(badge.description))
                .Bind(5, std::string(badge.titleSp))
                .Bind(6, std::string(badge.descriptionSp))
                .Bind(7, "/pictures/" + std::string(badge.key) + ".png")
                .Run();
        }
    });
}

// Creates the account and returns its id, drawing a random one when crid is empty. An email or
// crid already in use breaks a table constraint and throws DatabaseError from Run, leaving the
// existing account as it was.
std::string DevDatabase::AddAccount(const std::string& email, const std::string& password, const std::string& firstName,
                                    const std::string& lastName, const std::string& zipCode, const std::string& crid,
                                    int iterations) {
    const std::string id = crid.empty() ? RandomHex(8) : crid;
    const std::string hash = HashPassword(password, iterations);
    // RandomHex and HashPassword are taken to have failed when they return nothing; stopping here
    // keeps an account without a usable id or hash out of the table.
    if (id.empty() || hash.empty()) throw DatabaseError("cannot hash the password");
    Statement(db_,
              "INSERT INTO accounts(crid, email, first_name, last_name, zip_code, password_hash) "
              "VALUES(?, ?, ?, ?, ?, ?)")
        .Bind(1, id)
        .Bind(2, email)
        .Bind(3, firstName)
        .Bind(4, lastName)
        .Bind(5, zipCode)
        .Bind(6, hash)
        .Run();
    return id;
}

namespace {
// Reads by position, so both SELECTs that use it must list the six columns in the order of
// Account's members.
template <typename Stmt>
Account ReadAccount(const Stmt& s) {
    return Account{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)};
}
}  // namespace

// The column's NOCASE rule applies to the comparison, so ASCII letters match in either case. The
// email is unique, so a single step is enough.
std::optional<Account> DevDatabase::FindAccountByEmail(const std::string& email) {
    Statement s(db_,
                "SELECT crid, email, first_name, last_name, zip_code, password_hash FROM accounts "
                "WHERE email = ?");
    s.Bind(1, email);
    if (!s.Step()) return std::nullopt;
    return ReadAccount(s);
}

// Unlike the email lookup, this one compares letter case exactly.
std::optional<Account> DevDatabase::FindAccountByCrid(const std::string& crid) {
    Statement s(db_,
                "SELECT crid, email, first_name, last_name, zip_code, password_hash FROM accounts "
                "WHERE crid = ?");
    s.Bind(1, crid);
    if (!s.Step()) return std::nullopt;
    return ReadAccount(s);
}

// The plain tokens exist only in the returned value. The table gets their SHA-256 hashes, so a
// lost token cannot be read back. now and both lifetimes must share one unit, since they are
// simply added. Earlier sessions of the same account stay.
IssuedTokens DevDatabase::CreateSession(const std::string& crid, std::int64_t now, std::int64_t accessTtl,
                                        std::int64_t refreshTtl) {
    IssuedTokens tokens{RandomHex(32), RandomHex(32), now + accessTtl, now + refreshTtl};
    // Has to come before the insert: an empty token also has a hash, and a row stored with it
    // would match an empty token sent later.
    if (tokens.accessToken.empty() || tokens.refreshToken.empty()) {
        throw DatabaseError("no secure random source for tokens");
    }
    Statement(db_,
              "INSERT INTO sessions(crid, access_hash, access_expires, refresh_hash, "
              "refresh_expires) VALUES(?, ?, ?, ?, ?)")
        .Bind(1, crid)
        .Bind(2, Sha256Hex(tokens.accessToken))
        .Bind(3, tokens.accessExpires)
        .Bind(4, Sha256Hex(tokens.refreshToken))
        .Bind(5, tokens.refreshExpires)
        .Run();
    return tokens;
}

// Finds expired sessions too. The caller has to compare the returned times with the present.
std::optional<Session> DevDatabase::FindSessionByAccessToken(const std::string& accessToken) {
    Statement s(db_, "SELECT id, crid, access_expires, refresh_expires FROM sessions WHERE access_hash = ?");
    s.Bind(1, Sha256Hex(accessToken));
    if (!s.Step()) return std::nullopt;
    return Session{s.Int(0), s.Text(1), s.Int(2), s.Int(3)};
}

// Sets an absolute time and does not add to the old one. The refresh expiry stays as it is, and an
// unknown id changes no row without raising an error.
void DevDatabase::ExtendAccess(std::int64_t sessionId, std::int64_t accessExpires) {
    Statement(db_, "UPDATE sessions SET access_expires = ? WHERE id = ?")
        .Bind(1, accessExpires)
        .Bind(2, sessionId)
        .Run();
}

// The token has to belong to this very session; one issued for another session of the same player
// does not match. The refresh expiry is not looked at here.
bool DevDatabase::RefreshTokenMatches(const Session& session, const std::string& refreshToken) {
    Statement s(db_, "SELECT 1 FROM sessions WHERE id = ? AND refresh_hash = ?");
    s.Bind(1, session.id).Bind(2, Sha256Hex(refreshToken));
    return s.Step();
}

// Adding a game that is already there does nothing, so callers need not ask first.
void DevDatabase::AddGame(const std::string& game) {
    Statement(db_, "INSERT OR IGNORE INTO games(game_id) VALUES(?)").Bind(1, game).Run();
}

bool DevDatabase::GameExists(const std::string& game) {
    Statement s(db_, "SELECT 1 FROM games WHERE game_id = ?");
    s.Bind(1, game);
    return s.Step();
}

bool DevDatabase::IsRegistered(const std::string& crid, const std::string& game) {
    Statement s(db_, "SELECT 1 FROM registrations WHERE crid = ? AND game_id = ?");
    s.Bind(1, crid).Bind(2, game);
    return s.Step();
}

// A second registration for the same game breaks the primary key and throws, so IsRegistered
// should be asked first.
void DevDatabase::Register(const std::string& crid, const std::string& game, std::int64_t now) {
    Statement(db_, "INSERT INTO registrations(crid, game_id, registered_at) VALUES(?, ?, ?)")
        .Bind(1, crid)
        .Bind(2, game)
        .Bind(3, now)
        .Run();
}

std::vector<EventSchema> DevDatabase::EventSchemas(const std::string& game) {
    std::vector<EventSchema> schemas;
    Statement s(db_,
                "SELECT event, members, badge_member, badge_key FROM event_schemas WHERE game_id = ? "
                "ORDER BY event");
    s.Bind(1, game);
    while (s.Step()) {
        EventSchema schema{s.Text(0), {}, s.Text(2), s.Text(3)};
        // Text that cannot be parsed leaves a null value, which is no array. The schema is then
        // still returned, with an empty member list, and entries that are not strings are skipped.
        const auto members = ParseBoundedJson<nlohmann::json>(s.Text(1));
        if (members.value.is_array()) {
            for (const auto& member : members.value) {
                if (member.is_string()) schema.members.push_back(member.get<std::string>());
            }
        }
        schemas.push_back(std::move(schema));
    }
    return schemas;
}

// Stores dataJson as it is, without parsing it. Each call adds a row, so an event sent twice is
// counted twice by CountEvents.
void DevDatabase::RecordEvent(const std::string& crid, const std::string& game, const std::string& event,
                              const std::string& dataJson, std::int64_t now) {
    Statement(db_, "INSERT INTO events(crid, game_id, event, data, received_at) VALUES(?, ?, ?, ?, ?)")
        .Bind(1, crid)
        .Bind(2, game)
        .Bind(3, event)
        .Bind(4, dataJson)
        .Bind(5, now)
        .Run();
}

// Counts the events of all players together. COUNT yields a row even when nothing matches, so no
// match gives 0.
int DevDatabase::CountEvents(const std::string& game, const std::string& event) {
    Statement s(db_, "SELECT COUNT(*) FROM events WHERE game_id = ? AND event = ?");
    s.Bind(1, game).Bind(2, event);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

int DevDatabase::CountBadges(const std::string& crid, const std::string& game) {
    Statement s(db_, "SELECT COUNT(*) FROM badges WHERE crid = ? AND game_id = ?");
    s.Bind(1, crid).Bind(2, game);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Returns true only when this call added the badge. A repeat is ignored, and the first award time
// is kept.
bool DevDatabase::AwardBadge(const std::string& crid, const std::string& game, const std::string& key,
                             std::int64_t now) {
    Statement(db_, "INSERT OR IGNORE INTO badges(crid, game_id, badge_key, awarded_at) VALUES(?, ?, ?, ?)")
        .Bind(1, crid)
        .Bind(2, game)
        .Bind(3, key)
        .Bind(4, now)
        .Run();
    // Reports the last write completed on this connection, so no other write may come between Run
    // and this line. An ignored insert counts as 0 rows.
    return sqlite3_changes(db_) > 0;
}

std::optional<BadgeType> DevDatabase::FindBadgeType(const std::string& game, const std::string& key) {
    Statement s(db_,
                "SELECT badge_key, title, description, title_sp, description_sp, image FROM "
                "badge_types WHERE game_id = ? AND badge_key = ?");
    s.Bind(1, game).Bind(2, key);
    if (!s.Step()) return std::nullopt;
    return BadgeType{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)};
}

void DevDatabase::AddAd(const Ad& ad) {
    // The schema does not tie ads to games, so this call makes sure that the ad's game is known.
    AddGame(ad.game);
    Statement(db_,
              "INSERT INTO ads(game_id, adid, zip, text, sponsor_url, url, url2) "
              "VALUES(?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, ad.game)
        .Bind(2, ad.adid)
        .Bind(3, ad.zip)
        .Bind(4, ad.text)
        .Bind(5, ad.sponsorUrl)
        .Bind(6, ad.url)
        .Bind(7, ad.url2)
        .Run();
}

std::optional<Ad> DevDatabase::FindAd(const std::string& game, const std::string& adid, const std::string& zip) {
    // An ad for the player's postal code wins over one for everybody; the newest wins among equals.
    Statement s(db_,
                "SELECT game_id, adid, zip, text, sponsor_url, url, url2 FROM ads "
                "WHERE game_id = ? AND adid = ? AND (zip = ? OR zip = '') "
                "ORDER BY (zip = '') ASC, id DESC LIMIT 1");
    s.Bind(1, game).Bind(2, adid).Bind(3, zip);
    if (!s.Step()) return std::nullopt;
    return Ad{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Text(6)};
}

void DevDatabase::AddPlace(const Place& place) {
    Statement(db_, "INSERT INTO places(lat, lng, postal_code, locality, country) VALUES(?, ?, ?, ?, ?)")
        .Bind(1, place.lat)
        .Bind(2, place.lng)
        .Bind(3, place.postalCode)
        .Bind(4, place.locality)
        .Bind(5, place.country)
        .Run();
}

// Scans the whole table and measures in plain degrees, as on a flat map. A degree of longitude
// counts as much as one of latitude everywhere, and distances do not wrap around at 180 degrees.
std::optional<Place> DevDatabase::NearestPlace(double lat, double lng, double maxDegrees) {
    Statement s(db_, "SELECT lat, lng, postal_code, locality, country FROM places");
    std::optional<Place> best;
    // Starting at the limit lets one comparison serve as both range check and search for the
    // minimum. With a limit of 1, a place 0.3 and 0.4 degrees away has distance 0.5 and is taken;
    // one at 0.8 is then refused.
    double bestDistance = maxDegrees;
    while (s.Step()) {
        Place place{s.Real(0), s.Real(1), s.Text(2), s.Text(3), s.Text(4)};
        const double distance = std::hypot(place.lat - lat, place.lng - lng);
        // A place exactly at the limit still counts, and of two equally near places the one read
        // later wins.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = std::move(place);
        }
    }
    return best;
}

// Only writes the log row; no mail is sent from here.
void DevDatabase::RecordCertificateMail(const std::string& email, const std::string& firstName, const std::string& crid,
                                        const std::string& gameId, std::int64_t now) {
    Statement(db_,
              "INSERT INTO certificate_mails(email, first_name, crid, game_id, sent_at) "
              "VALUES(?, ?, ?, ?, ?)")
        .Bind(1, email)
        .Bind(2, firstName)
        .Bind(3, crid)
        .Bind(4, gameId)
        .Bind(5, now)
        .Run();
}

// Counts over all games, since only the crid is compared.
int DevDatabase::CountCertificateMails(const std::string& crid) {
    Statement s(db_, "SELECT COUNT(*) FROM certificate_mails WHERE crid = ?");
    s.Bind(1, crid);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

}  // namespace devserver
