#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace devserver {

// Any SQLite failure. The request handlers turn it into the call's "Database error" code.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Account {
    std::string crid;
    std::string email;
    std::string firstName;
    std::string lastName;
    std::string zipCode;
    std::string passwordHash;
};

// A sign-in: one access token and one refresh token, of which only SHA-256 hashes are stored.
struct Session {
    std::int64_t id = 0;
    std::string crid;
    std::int64_t accessExpires = 0;   // Unix seconds
    std::int64_t refreshExpires = 0;  // Unix seconds
};

struct IssuedTokens {
    std::string accessToken;
    std::string refreshToken;
    std::int64_t accessExpires = 0;
    std::int64_t refreshExpires = 0;
};

// An event a game may send: the members its "data" must have, and the badge it awards when the
// member `badgeMember` is true.
struct EventSchema {
    std::string event;
    std::vector<std::string> members;
    std::string badgeMember;
    std::string badgeKey;
};

struct BadgeType {
    std::string key;
    std::string title;
    std::string description;
    std::string titleSp;
    std::string descriptionSp;
    std::string image;  // absolute URL, or a path on this server such as "/pictures/bronzeBadge.png"
};

struct Ad {
    std::string game;
    std::string adid;
    std::string zip;  // "" serves every postal code
    std::string text;
    std::string sponsorUrl;
    std::string url;
    std::string url2;
};

struct Place {
    double lat = 0;
    double lng = 0;
    std::string postalCode;
    std::string locality;
    std::string country;
};

// The stand-in backend's storage. Every statement is prepared with bound parameters.
// One object is one SQLite connection and is not thread-safe: the server serialises its reads and does
// its writes on a second connection of its own (WriteQueue). Commits are synced to disk
// (synchronous=FULL in WAL mode), so a committed write survives a crash or a power cut.
class DevDatabase {
public:
    // Opens or creates the file and its tables; throws DatabaseError when that fails.
    explicit DevDatabase(const std::string& path);
    ~DevDatabase();
    DevDatabase(const DevDatabase&) = delete;
    DevDatabase& operator=(const DevDatabase&) = delete;

    // The game this stand-in knows from the start, with its event schemas and badges.
    static constexpr const char* kDefaultGame = "zidadarivor.digtrainer";

    // Adds an account and returns its crid (a new random one when `crid` is ""). Throws DatabaseError
    // when the e-mail address or crid is taken.
    std::string AddAccount(const std::string& email, const std::string& password, const std::string& firstName,
                           const std::string& lastName, const std::string& zipCode, const std::string& crid,
                           int iterations);
    std::optional<Account> FindAccountByEmail(const std::string& email);
    std::optional<Account> FindAccountByCrid(const std::string& crid);

    IssuedTokens CreateSession(const std::string& crid, std::int64_t now, std::int64_t accessTtl,
                               std::int64_t refreshTtl);
    std::optional<Session> FindSessionByAccessToken(const std::string& accessToken);
    void ExtendAccess(std::int64_t sessionId, std::int64_t accessExpires);
    bool RefreshTokenMatches(const Session& session, const std::string& refreshToken);

    void AddGame(const std::string& game);
    bool GameExists(const std::string& game);
    bool IsRegistered(const std::string& crid, const std::string& game);
    void Register(const std::string& crid, const std::string& game, std::int64_t now);

    std::vector<EventSchema> EventSchemas(const std::string& game);
    void RecordEvent(const std::string& crid, const std::string& game, const std::string& event,
                     const std::string& dataJson, std::int64_t now);
    int CountEvents(const std::string& game, const std::string& event);
    // Badges awarded to one player in one game.
    int CountBadges(const std::string& crid, const std::string& game);
    // True when the badge is new for that player.
    bool AwardBadge(const std::string& crid, const std::string& game, const std::string& key, std::int64_t now);
    std::optional<BadgeType> FindBadgeType(const std::string& game, const std::string& key);

    void AddAd(const Ad& ad);
    // The ad for that id, preferring one for the postal code over one for every code.
    std::optional<Ad> FindAd(const std::string& game, const std::string& adid, const std::string& zip);

    void AddPlace(const Place& place);
    std::optional<Place> NearestPlace(double lat, double lng, double maxDegrees);

    void RecordCertificateMail(const std::string& email, const std::string& firstName, const std::string& crid,
                               const std::string& gameId, std::int64_t now);
    int CountCertificateMails(const std::string& crid);

    // The file this connection has open ("" for a database in memory).
    std::string Path() const;

    // Runs `body` inside one transaction, rolled back if it throws.
    template <typename Body>
    void InTransaction(Body&& body) {
        Exec("BEGIN IMMEDIATE");
        try {
            body();
        } catch (...) {
            Exec("ROLLBACK");
            throw;
        }
        Exec("COMMIT");
    }

    // Runs write(0) .. write(count - 1) inside one transaction, each in a savepoint of its own, and
    // commits once for all of them. A write that throws is undone alone and its error kept; when the
    // transaction cannot begin or commit, every write gets that error. Returns one entry per write,
    // empty for the writes that are now committed.
    template <typename Write>
    std::vector<std::exception_ptr> InSharedTransaction(std::size_t count, Write&& write) {
        std::vector<std::exception_ptr> errors(count);
        try {
            Exec("BEGIN IMMEDIATE");
        } catch (...) {
            for (auto& error : errors) error = std::current_exception();
            return errors;
        }
        for (std::size_t i = 0; i < count; ++i) {
            try {
                Exec("SAVEPOINT one_write");
                write(i);
                Exec("RELEASE one_write");
            } catch (...) {
                errors[i] = std::current_exception();
                try {
                    Exec("ROLLBACK TO one_write");
                    Exec("RELEASE one_write");
                } catch (...) {
                    // The savepoint cannot be undone, so nothing in this transaction can be trusted.
                    return FailShared(std::current_exception(), std::move(errors));
                }
            }
        }
        try {
            Exec("COMMIT");
        } catch (...) {
            return FailShared(std::current_exception(), std::move(errors));
        }
        return errors;
    }

private:
    class Statement;
    std::vector<std::exception_ptr> FailShared(std::exception_ptr error, std::vector<std::exception_ptr> errors);
    void Exec(const char* sql);
    void Seed();

    sqlite3* db_ = nullptr;
};

}  // namespace devserver
