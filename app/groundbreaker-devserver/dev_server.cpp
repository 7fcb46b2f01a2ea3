// The stand-in backend's request handling. Every /crewers/ call is a POST with a JSON object body
// and an "x-api-key" header, answered with status 200 and {"code": N, "message": TEXT[, "data": ...]};
// the codes are those the game's client knows. A missing or wrong key gets status 403 and no code.
// Bodies that are not JSON objects, or lack a member, get the call's "Missing required arguments"
// code; a body nested deeper than kMaxJsonDepth is refused with status 400 and no code.
//
// Requests are served in parallel. Reads share one connection under one lock, held only around the
// statements themselves; a sign-in checks its password hash outside it (that is the slow part of a
// call, and slow on purpose). Writes go through the WriteQueue, which commits the writes of concurrent
// requests together and answers each request only once its write is on disk.
#include "app/groundbreaker-devserver/dev_server.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <sched.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <semaphore>

#include "app/groundbreaker-devserver/bounded_json.h"
#include "app/groundbreaker-devserver/connection_pool.h"
#include "app/groundbreaker-devserver/dev_pictures.h"
#include "app/groundbreaker-devserver/password_hash.h"
#include "app/groundbreaker-devserver/write_queue.h"

namespace devserver {
namespace {

using Json = nlohmann::ordered_json;

// Result codes by call.
namespace code {
// Each call has its own block of numbers, but equal endings do not mean equal outcomes across
// blocks: 10502 is a database error, while 10802 means invalid arguments and the event call's
// database error is 10803.
constexpr int kLoginOk = 10500, kLoginMissing = 10501, kLoginDatabase = 10502, kLoginBadEmail = 10503,
              kLoginBadPassword = 10504;
constexpr int kProfileOk = 10600, kProfileMissing = 10601, kProfileDatabase = 10602, kProfileBadToken = 10603,
              kProfileNotFound = 10604;
constexpr int kRegisterOk = 10700, kRegisterMissing = 10701, kRegisterDatabase = 10702, kRegisterBadToken = 10703,
              kRegisterNoGame = 10704, kRegisterAlready = 10705;
constexpr int kEventOk = 10800, kEventMissing = 10801, kEventInvalid = 10802, kEventDatabase = 10803,
              kEventBadToken = 10804, kEventNotRegistered = 10805, kEventNoSchemas = 10806, kEventBadEvents = 10807;
constexpr int kRefreshOk = 10900, kRefreshMissing = 10901, kRefreshDatabase = 10902, kRefreshBadAccess = 10903,
              kRefreshBadRefresh = 10904;
constexpr int kMailOk = 12200, kMailMissing = 12201, kMailDatabase = 12202, kMailBadEmail = 12203,
              kMailNoCrewer = 12204;
constexpr int kAdOk = 12300, kAdMissing = 12301, kAdDatabase = 12302, kAdNotFound = 12304;
}  // namespace code

// A code added above also needs a case here, or its replies carry "Unknown". The result points to
// a string literal, so it stays valid and needs no freeing.
const char* MessageFor(int value) {
    switch (value) {
        case code::kLoginOk:
            return "Log in Successful";
        case code::kLoginMissing:
        case code::kProfileMissing:
        case code::kRegisterMissing:
        case code::kEventMissing:
        case code::kRefreshMissing:
        case code::kMailMissing:
        case code::kAdMissing:
            return "Missing required arguments";
        case code::kLoginDatabase:
        case code::kProfileDatabase:
        case code::kRegisterDatabase:
        case code::kEventDatabase:
        case code::kRefreshDatabase:
        case code::kMailDatabase:
        case code::kAdDatabase:
            return "Database error";
        case code::kLoginBadEmail:
        case code::kMailBadEmail:
            return "Invalid email address";
        case code::kLoginBadPassword:
            return "Invalid password";
        case code::kProfileOk:
            return "Get profile successful";
        case code::kProfileBadToken:
        case code::kRegisterBadToken:
        case code::kEventBadToken:
        case code::kRefreshBadAccess:
            return "Invalid access token";
        case code::kProfileNotFound:
            return "Profile not found";
        case code::kRegisterOk:
            return "Register game successful";
        case code::kRegisterNoGame:
            return "Game not found";
        case code::kRegisterAlready:
            return "Game already registered";
        case code::kEventOk:
            return "Event send successful";
        case code::kEventInvalid:
            return "Invalid arguments";
        case code::kEventNotRegistered:
            return "Game not registered";
        case code::kEventNoSchemas:
            return "No game event schemas";
        case code::kEventBadEvents:
            return "Invalid game events";
        case code::kRefreshOk:
            return "Token refresh successful";
        case code::kRefreshBadRefresh:
            return "Invalid refresh token";
        case code::kMailOk:
            return "Certificate email sent";
        case code::kMailNoCrewer:
            return "Crewer not found";
        case code::kAdOk:
            return "Ad found";
        case code::kAdNotFound:
            return "Ad not found";
        default:
            return "Unknown";
    }
}

// The ordered JSON type keeps members in the order they are inserted, so replies read code,
// message and then, from the overload below, data.
Json Result(int value) {
    Json reply;
    reply["code"] = value;
    reply["message"] = MessageFor(value);
    return reply;
}

Json Result(int value, Json data) {
    Json reply = Result(value);
    reply["data"] = std::move(data);
    return reply;
}

std::string IsoTime(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    // gmtime_r fills the caller's own struct, whereas gmtime shares one between threads, and
    // requests are served in parallel. Zero seconds gives "1970-01-01T00:00:00Z".
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// True when the body is a JSON object whose listed members are all non-empty strings.
bool HasArguments(const Json& body, std::initializer_list<const char*> members) {
    // An unparsable body arrives as null and is turned away here, before any member lookup.
    if (!body.is_object()) return false;
    for (const char* member : members) {
        auto found = body.find(member);
        if (found == body.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
            return false;
        }
    }
    return true;
}

// Throws when the member is absent or not a string, and that is not a DatabaseError the handlers
// catch. Call it only for members that HasArguments or an explicit check has already accepted.
std::string Str(const Json& object, const char* member) { return object.at(member).get<std::string>(); }

// Wants exactly one '@' with something on both sides and no blanks or line breaks. "a@b" passes;
// "@b", "a@" and "a@b@c" do not.
bool LooksLikeEmail(const std::string& email) {
    const std::size_t at = email.find('@');
    return at != std::string::npos && at > 0 && at + 1 < email.size() && email.find('@', at + 1) == std::string::npos &&
           email.find_first_of(" \t\r\n") == std::string::npos;
}

// Cores this process may run on.
std::ptrdiff_t UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask can be smaller than the machine's core count, for instance when the
    // process is pinned. If it cannot be read, one core is assumed.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

// cpp-httplib listens with a backlog of five, so most of a burst of new connections is dropped and
// retried a second or more later. Calling listen() again on the bound socket raises the backlog.
class HttpServer : public httplib::Server {
public:
    // A subclass is needed because the library keeps its listening socket in a protected member.
    // That member is INVALID_SOCKET until a bind succeeds, so calling this earlier returns false.
    bool RaiseBacklog(int backlog) {
        const socket_t socket = svr_sock_;
        return socket != INVALID_SOCKET && ::listen(socket, backlog) == 0;
    }
};

}  // namespace

// The handlers share one pattern: check the members, read `db` under `lock`, let go of the lock,
// pass any write to `writes`, and turn a DatabaseError into the call's own code. `db` is a
// reference, so the database must outlive the server.
struct DevServer::Impl {
    DevDatabase& db;  // reads, under `lock`
    DevServerSettings settings;
    WriteQueue writes;
    HttpServer http;
    std::mutex lock;
    // Separate from `lock`, so that writing a log line to a slow terminal does not hold up
    // database reads.
    std::mutex logLock;
    // Sign-ins hashing at once: at most half the cores, so a flood of sign-ins leaves the rest to reads.
    std::counting_semaphore<> hashing{std::max<std::ptrdiff_t>(1, UsableCores() / 2)};
    // Stays -1 until Bind succeeds.
    int port = -1;

    // The queue is given just the path, because it writes through its own connection and not
    // through `db`.
    Impl(DevDatabase& database, DevServerSettings s) : db(database), settings(std::move(s)), writes(database.Path()) {}

    std::int64_t Now() const {
        // A clock given in the settings replaces the system clock and so governs the expiry checks
        // here. It must return Unix seconds, like the stored expiry times.
        if (settings.now) return settings.now();
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    // Meaningful only after a successful Bind, since it contains the bound port.
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port); }

    bool KeyMatches(const std::string& given, const std::string& expected) const {
        // An empty expected key matches nothing; otherwise a request without a key would be let in
        // when no key is configured. The sizes are compared first because CRYPTO_memcmp reads the
        // same number of bytes from both sides. It takes the same time wherever the first
        // difference lies.
        return !expected.empty() && given.size() == expected.size() &&
               CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
    }

    // The signed-in player of a live access token.
    std::optional<Session> LiveSession(const std::string& accessToken) {
        // The caller must already hold `lock`; taking it here as well would deadlock, since
        // std::mutex is not recursive.
        auto session = db.FindSessionByAccessToken(accessToken);
        // The expiry second itself no longer counts: a token with accessExpires 1000 works at 999
        // and is refused at 1000.
        if (!session || session->accessExpires <= Now()) return std::nullopt;
        return session;
    }

    Json Login(const Json& body) {
        if (!HasArguments(body, {"email", "password"})) return Result(code::kLoginMissing);
        try {
            const std::string email = Str(body, "email");
            if (!LooksLikeEmail(email)) return Result(code::kLoginBadEmail);
            std::optional<Account> account;
            {
                std::lock_guard<std::mutex> guard(lock);
                account = db.FindAccountByEmail(email);
            }
            // An address without an account gets the same code as a malformed one.
            if (!account) return Result(code::kLoginBadEmail);
            // Blocks until a hashing slot is free: with 8 usable cores, four sign-ins hash at once
            // and a fifth waits here. `lock` has been released by now, so waiting sign-ins do not
            // stop reads.
            hashing.acquire();
            const bool matches = VerifyPassword(Str(body, "password"), account->passwordHash);
            hashing.release();
            if (!matches) return Result(code::kLoginBadPassword);
            IssuedTokens tokens;
            // The lambda fills `tokens` by reference, so they may be read only after Run has
            // returned. This reply is the one chance to hand them out, as the database keeps only
            // their hashes.
            writes.Run([&](DevDatabase& w) {
                tokens = w.CreateSession(account->crid, Now(), settings.accessTtl, settings.refreshTtl);
            });
            Json data;
            data["accessToken"] = tokens.accessToken;
            data["expireDate"] = IsoTime(tokens.accessExpires);
            data["refreshToken"] = tokens.refreshToken;
            data["refreshTokenExpireDate"] = IsoTime(tokens.refreshExpires);
            return Result(code::kLoginOk, std::move(data));
        } catch (const DatabaseError&) {
            return Result(code::kLoginDatabase);
        }
    }

    Json GetProfile(const Json& body) {
        if (!HasArguments(body, {"accessToken"})) return Result(code::kProfileMissing);
        try {
            // Held across both lookups, since LiveSession and the account query use the same
            // connection.
            std::lock_guard<std::mutex> guard(lock);
            auto session = LiveSession(Str(body, "accessToken"));
            if (!session) return Result(code::kProfileBadToken);
            auto account = db.FindAccountByCrid(session->crid);
            // Reached when the token is live but its session's crid no longer matches an account.
            if (!account) return Result(code::kProfileNotFound);
            Json data;
            data["email"] = account->email;
            data["firstName"] = account->firstName;
            data["lastName"] = account->lastName;
            data["zipCode"] = account->zipCode;
            data["crid"] = account->crid;
            return Result(code::kProfileOk, std::move(data));
        } catch (const DatabaseError&) {
            return Result(code::kProfileDatabase);
        }
    }

    Json RegisterGame(const Json& body) {
        if (!HasArguments(body, {"accessToken", "game"})) return Result(code::kRegisterMissing);
        try {
            std::optional<Session> session;
            {
                std::lock_guard<std::mutex> guard(lock);
                // The session is copied out, so the lock can be dropped before the write is queued
                // and does not stay held while waiting for the commit.
                session = LiveSession(Str(body, "accessToken"));
            }
            if (!session) return Result(code::kRegisterBadToken);
            const std::string game = Str(body, "game");
            // Checked where it is written, so two registrations at once cannot both pass the check.
            int outcome = code::kRegisterOk;
            writes.Run([&](DevDatabase& w) {
                // A refusal sets `outcome` and writes nothing instead of throwing. An exception
                // would stand for a failed write, whereas these are ordinary answers.
                if (!w.GameExists(game)) {
                    outcome = code::kRegisterNoGame;
                } else if (w.IsRegistered(session->crid, game)) {
                    outcome = code::kRegisterAlready;
                } else {
                    w.Register(session->crid, game, Now());
                }
            });
            return Result(outcome);
        } catch (const DatabaseError&) {
            return Result(code::kRegisterDatabase);
        }
    }

    Json Event(const Json& body) {
        // "events" is tested apart because HasArguments accepts only non-empty strings. The test
        // must come before the lookup below: operator[] on a const JSON object requires the member
        // to exist.
        if (!HasArguments(body, {"accessToken", "game"}) || !body.contains("events")) {
            return Result(code::kEventMissing);
        }
        const Json& events = body["events"];
        if (!events.is_array()) return Result(code::kEventInvalid);
        // Checks the shape of every item first and answers 10802; unknown names or missing data
        // members are found later and answer 10807. An empty array passes both loops and ends in
        // success with an empty list, provided that the session, registration and schema checks
        // pass.
        for (const Json& item : events) {
            if (!item.is_object() || !item.contains("event") || !item["event"].is_string() || !item.contains("data") ||
                !item["data"].is_object()) {
                return Result(code::kEventInvalid);
            }
        }
        try {
            std::optional<Session> session;
            const std::string game = Str(body, "game");
            std::vector<EventSchema> schemas;
            {
                std::lock_guard<std::mutex> guard(lock);
                session = LiveSession(Str(body, "accessToken"));
                if (!session) return Result(code::kEventBadToken);
                if (!db.IsRegistered(session->crid, game)) return Result(code::kEventNotRegistered);
                // Copied out under the lock, so that matching the events can go on without it.
                schemas = db.EventSchemas(game);
            }
            if (schemas.empty()) return Result(code::kEventNoSchemas);

            struct Record {
                // Points into `schemas`, which must therefore stay unchanged until the write below
                // has finished.
                const EventSchema* schema;
                std::string data;
                bool earnsBadge;
            };
            std::vector<Record> records;
            // The whole batch is checked before anything is written, so one bad event means that
            // none of them is recorded.
            for (const Json& item : events) {
                const std::string name = item["event"].get<std::string>();
                const EventSchema* schema = nullptr;
                // The search runs to the end, so if two schemas shared a name the later one would
                // be used.
                for (const EventSchema& candidate : schemas) {
                    if (candidate.event == name) schema = &candidate;
                }
                if (schema == nullptr) return Result(code::kEventBadEvents);
                for (const std::string& member : schema->members) {
                    // Only presence counts: a null value passes, and members the schema does not
                    // list are allowed and stored with the rest.
                    if (!item["data"].contains(member)) return Result(code::kEventBadEvents);
                }
                bool earnsBadge = false;
                if (!schema->badgeKey.empty()) {
                    const auto flag = item["data"].find(schema->badgeMember);
                    // The flag must be the JSON boolean true. The string "true", the number 1 or a
                    // missing member earns nothing, but the event is still recorded.
                    earnsBadge = flag != item["data"].end() && flag->is_boolean() && flag->get<bool>();
                }
                records.push_back({schema, item["data"].dump(), earnsBadge});
            }

            std::vector<BadgeType> badges;
            const std::int64_t now = Now();
            writes.Run([&](DevDatabase& w) {
                // Begins with an empty list, so running this write again would not report a badge
                // twice.
                badges.clear();
                for (const Record& record : records) {
                    w.RecordEvent(session->crid, game, record.schema->event, record.data, now);
                    // The event is recorded before the badge is considered. AwardBadge is true
                    // only for a badge new to the player, so if two events in one batch earn the
                    // same badge, the second adds nothing to the reply.
                    if (!record.earnsBadge || !w.AwardBadge(session->crid, game, record.schema->badgeKey, now))
                        continue;
                    if (auto badge = w.FindBadgeType(game, record.schema->badgeKey))
                        badges.push_back(std::move(*badge));
                }
            });
            // Made an array explicitly, so that a reply without badges carries [] and not null.
            Json awarded = Json::array();
            for (const BadgeType& badge : badges) {
                Json entry;
                entry["title"] = badge.title;
                entry["description"] = badge.description;
                entry["image"] =
                    !badge.image.empty() && badge.image.front() == '/' ? Origin() + badge.image : badge.image;
                entry["title_sp"] = badge.titleSp;
                entry["description_sp"] = badge.descriptionSp;
                // Each list entry is an object whose single member "badge" holds the details.
                Json wrapper;
                wrapper["badge"] = std::move(entry);
                awarded.push_back(std::move(wrapper));
            }
            return Result(code::kEventOk, std::move(awarded));
        } catch (const DatabaseError&) {
            return Result(code::kEventDatabase);
        }
    }

    Json RefreshToken(const Json& body) {
        if (!HasArguments(body, {"accessToken", "refreshToken"})) return Result(code::kRefreshMissing);
        try {
            // Read once, so the expiry check and the new expiry rest on the same moment.
            const std::int64_t now = Now();
            std::optional<Session> session;
            {
                std::lock_guard<std::mutex> guard(lock);
                // An expired access token may be refreshed: that is what the refresh token is for.
                session = db.FindSessionByAccessToken(Str(body, "accessToken"));
                if (!session) return Result(code::kRefreshBadAccess);
                // An expired refresh token and a wrong one get the same answer, and the stored
                // hash is compared only if the token has not expired.
                if (session->refreshExpires <= now || !db.RefreshTokenMatches(*session, Str(body, "refreshToken"))) {
                    return Result(code::kRefreshBadRefresh);
                }
            }
            // Counted from now and not added to the old expiry: at 1000 with a lifetime of 3600
            // the result is 4600, however much time was left. No new tokens are issued, so the
            // client keeps using the pair it has.
            const std::int64_t expires = now + settings.accessTtl;
            writes.Run([&](DevDatabase& w) { w.ExtendAccess(session->id, expires); });
            Json data;
            data["expireDate"] = IsoTime(expires);
            return Result(code::kRefreshOk, std::move(data));
        } catch (const DatabaseError&) {
            return Result(code::kRefreshDatabase);
        }
    }

    Json GetAd(const Json& body) {
        // "zip" must be present but may be empty, which HasArguments would reject, so it is
        // checked by hand.
        if (!HasArguments(body, {"game", "adid"}) || !body.contains("zip") || !body["zip"].is_string()) {
            return Result(code::kAdMissing);
        }
        try {
            std::optional<Ad> ad;
            {
                std::lock_guard<std::mutex> guard(lock);
                ad = db.FindAd(Str(body, "game"), Str(body, "adid"), Str(body, "zip"));
            }
            if (!ad) return Result(code::kAdNotFound);
            // Turns server paths into full URLs and leaves other values, including empty ones, as
            // they are.
            auto absolute = [&](const std::string& url) {
                return !url.empty() && url.front() == '/' ? Origin() + url : url;
            };
            Json data;
            data["adid"] = ad->adid;
            data["Text"] = ad->text;
            data["SponsorURL"] = absolute(ad->sponsorUrl);
            data["URL"] = absolute(ad->url);
            data["URL2"] = absolute(ad->url2);
            return Result(code::kAdOk, std::move(data));
        } catch (const DatabaseError&) {
            return Result(code::kAdDatabase);
        }
    }

    Json SendCertificateEmail(const Json& body) {
        if (!HasArguments(body, {"email", "firstName", "crid", "gameID"})) return Result(code::kMailMissing);
        try {
            const std::string email = Str(body, "email");
            if (!LooksLikeEmail(email)) return Result(code::kMailBadEmail);
            {
                std::lock_guard<std::mutex> guard(lock);
                // Only the crid has to belong to an account; the address is not compared with the
                // one stored there.
                if (!db.FindAccountByCrid(Str(body, "crid"))) return Result(code::kMailNoCrewer);
            }
            // Nothing leaves this machine: the mail is recorded instead of sent.
            writes.Run([&](DevDatabase& w) {
                w.RecordCertificateMail(email, Str(body, "firstName"), Str(body, "crid"), Str(body, "gameID"), Now());
            });
            return Result(code::kMailOk);
        } catch (const DatabaseError&) {
            return Result(code::kMailDatabase);
        }
    }

    // The reverse-geocoding request form: /maps/api/geocode/json?latlng=LAT,LNG&key=KEY.
    Json Geocode(const httplib::Request& request) {
        Json reply;
        // Set before any return, so that error replies carry an empty "results" array too.
        reply["results"] = Json::array();
        if (!KeyMatches(request.get_param_value("key"), settings.geocodeKey)) {
            reply["status"] = "REQUEST_DENIED";
            reply["error_message"] = "The provided API key is invalid.";
            return reply;
        }
        const std::string latlng = request.get_param_value("latlng");
        double lat = 0;
        double lng = 0;
        char extra = 0;
        // The trailing %c catches leftover text: "48.1,11.5" converts two values and passes,
        // "48.1,11.5x" converts three and "48.1" one, and both are refused. The finite test is
        // needed because %lf also reads "nan", which would slip through the range comparisons.
        if (std::sscanf(latlng.c_str(), "%lf,%lf%c", &lat, &lng, &extra) != 2 || !std::isfinite(lat) ||
            !std::isfinite(lng) || std::fabs(lat) > 90 || std::fabs(lng) > 180) {
            reply["status"] = "INVALID_REQUEST";
            return reply;
        }
        std::optional<Place> place;
        try {
            std::lock_guard<std::mutex> guard(lock);
            // Places outside the 0.25 degree limit are not considered, so a position far from
            // every stored place ends in ZERO_RESULTS. The guard ends with the try block, before
            // the reply is built.
            place = db.NearestPlace(lat, lng, 0.25);
        } catch (const DatabaseError&) {
            reply["status"] = "UNKNOWN_ERROR";
            return reply;
        }
        if (!place) {
            reply["status"] = "ZERO_RESULTS";
            return reply;
        }
        auto component = [](const std::string& name, std::initializer_list<const char*> types) {
            Json c;
            c["long_name"] = name;
            c["short_name"] = name;
            c["types"] = Json::array();
            for (const char* type : types) c["types"].push_back(type);
            return c;
        };
        Json result;
        result["formatted_address"] = place->locality + ", " + place->postalCode + ", " + place->country;
        result["geometry"]["location_type"] = "APPROXIMATE";
        // These are the coordinates of the stored place, not the ones that were asked for.
        result["geometry"]["location"]["lat"] = place->lat;
        result["geometry"]["location"]["lng"] = place->lng;
        // Json::array is spelled out because the library may take a bare braced list with one
        // element for the element itself.
        result["types"] = Json::array({"postal_code"});
        result["address_components"] = Json::array({
            component(place->locality, {"locality", "political"}),
            component(place->postalCode, {"postal_code"}),
            component(place->country, {"country", "political"}),
        });
        reply["results"].push_back(std::move(result));
        reply["status"] = "OK";
        return reply;
    }

    void Log(const httplib::Request& request, int status, const Json& reply) {
        if (!settings.logRequests) return;
        // Logs the path without its query string, which keeps the geocoding key and the crewer
        // token in links out of the log.
        std::string line = request.method + " " + request.path + " -> " + std::to_string(status);
        // Pictures and pages pass a null reply, so their lines end after the status.
        if (reply.is_object() && reply.contains("code")) line += " code " + reply["code"].dump();
        line += '\n';
        // One write per line, so the lines of requests served at once do not run into each other.
        std::lock_guard<std::mutex> guard(logLock);
        std::cout << line << std::flush;
    }

    using Handler = Json (Impl::*)(const Json&);
    // Filled by Route during construction and only read afterwards, so lookups need no lock.
    // std::less<> lets AnswerPost search with a string_view without building a string.
    std::map<std::string, Handler, std::less<>> handlers;

    // A /crewers/ call whose key was accepted.
    PostAnswer Answer(Handler handler, const std::string& body) {
        PostAnswer answer;
        Json reply;
        // Both the HTTP routes and AnswerPost come through here, so a body gets the same answer
        // either way. `parsed` stays in scope in the else branch as well.
        if (BoundedJson<Json> parsed = ParseBoundedJson<Json>(body); parsed.status == JsonRead::TooDeep) {
            answer.status = 400;
            reply["message"] = "Request nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
        } else {
            // A body that is not JSON reaches the handler as null and gets its "missing arguments" code.
            reply = (this->*handler)(parsed.value);
            answer.status = 200;
        }
        answer.body = reply.dump();
        return answer;
    }

    // Enters the handler twice, in the map for AnswerPost and in the HTTP server, so the two ways
    // in offer the same calls.
    void Route(const char* path, Handler handler) {
        handlers.emplace(path, handler);
        http.Post(path, [this, handler](const httplib::Request& request, httplib::Response& response) {
            PostAnswer answer;
            // The key is checked before the body is parsed, so a request without it costs no JSON
            // work and reaches no handler.
            if (!KeyMatches(request.get_header_value("x-api-key"), settings.apiKey)) {
                answer.status = 403;
                answer.body = R"({"message":"Forbidden"})";
            } else {
                answer = Answer(handler, request.body);
            }
            response.status = answer.status;
            response.set_content(answer.body, "application/json");
            // The answer is parsed again only when logging is on, to recover its code. The last
            // argument turns parse exceptions off, so a failure gives a discarded value that Log
            // passes over.
            if (settings.logRequests) Log(request, response.status, Json::parse(answer.body, nullptr, false));
        });
    }
};

DevServer::DevServer(DevDatabase& database, DevServerSettings settings)
    : impl_(std::make_unique<Impl>(database, std::move(settings))) {
    // The routes below capture this reference. It stays valid because Impl lives on the heap and
    // itself owns the HTTP server that holds them.
    Impl& s = *impl_;
    // Limits a request body to 1 MiB; the library refuses larger ones before a handler sees them.
    s.http.set_payload_max_length(1024 * 1024);
    s.http.set_tcp_nodelay(true);
    s.http.set_keep_alive_max_count(s.settings.keepAliveRequests);
    s.http.set_keep_alive_timeout(s.settings.keepAliveSeconds);
    const std::size_t maxConnections = s.settings.maxConnections;
    // The library calls this when it starts listening and takes ownership of the returned pool.
    // The limit is captured by value.
    s.http.new_task_queue = [maxConnections] { return new ConnectionPool(maxConnections); };
    s.Route("/crewers/login", &Impl::Login);
    s.Route("/crewers/getprofile", &Impl::GetProfile);
    s.Route("/crewers/registergame", &Impl::RegisterGame);
    s.Route("/crewers/event", &Impl::Event);
    s.Route("/crewers/refreshtoken", &Impl::RefreshToken);
    s.Route("/crewers/getad", &Impl::GetAd);
    s.Route("/crewers/sendcertificateemail", &Impl::SendCertificateEmail);
    s.http.Get("/maps/api/geocode/json", [&s](const httplib::Request& request, httplib::Response& response) {
        const Json reply = s.Geocode(request);
        response.status = 200;
        response.set_content(reply.dump(), "application/json");
        s.Log(request, response.status, reply);
    });
    // The pattern limits a name to 64 letters, digits, underscores and hyphens; other paths match
    // no route. The name only steers the drawing and is not used to open a file.
    s.http.Get(R"(/pictures/([A-Za-z0-9_-]{1,64})\.png)",
               [&s](const httplib::Request& request, httplib::Response& response) {
                   response.status = 200;
                   response.set_content(MakeMedalPng(request.matches[1]), "image/png");
                   s.Log(request, response.status, Json());
               });
    s.http.Get(R"(/ads/([A-Za-z0-9_-]{1,64})\.png)",
               [&s](const httplib::Request& request, httplib::Response& response) {
                   response.status = 200;
                   response.set_content(MakeAdPng(request.matches[1]), "image/png");
                   s.Log(request, response.status, Json());
               });
    // The pages the game's web view opens. The platform page is told whether the link carried a
    // postal code and a token, and shows neither back.
    s.http.Get("/pages/sponsor", [&s](const httplib::Request& request, httplib::Response& response) {
        response.status = 200;
        response.set_content(SponsorPageHtml(), "text/html; charset=utf-8");
        s.Log(request, response.status, Json());
    });
    s.http.Get("/pages/platform", [&s](const httplib::Request& request, httplib::Response& response) {
        response.status = 200;
        // A parameter that is absent and one that is present but empty both read as "", so neither
        // counts as given.
        response.set_content(PlatformPageHtml(!request.get_param_value("threeDigitZip").empty(),
                                              !request.get_param_value("crewerToken").empty()),
                             "text/html; charset=utf-8");
        s.Log(request, response.status, Json());
    });
    // Catches what a handler lets through, such as a JSON exception; the handlers turn a
    // DatabaseError into a reply themselves. The client gets a fixed text without the exception's
    // details.
    s.http.set_exception_handler(
        [&s](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            Json reply;
            reply["message"] = "Internal error";
            response.set_content(reply.dump(), "application/json");
            s.Log(request, response.status, reply);
        });
}

DevServer::~DevServer() { Stop(); }

// Answers a call without going through HTTP. It checks no key, so the caller must have done that,
// and it writes no log line. The path must equal a registered one exactly, otherwise the answer is
// 404.
PostAnswer DevServer::AnswerPost(std::string_view path, const std::string& body) {
    const auto found = impl_->handlers.find(path);
    if (found == impl_->handlers.end()) return PostAnswer{404, R"({"message":"Not found"})"};
    return impl_->Answer(found->second, body);
}

int DevServer::Bind(int port) {
    // Port 0 lets the system choose a free port, and the return value tells which. Both branches
    // bind to the loopback address, so other machines cannot connect.
    if (port == 0) {
        impl_->port = impl_->http.bind_to_any_port("127.0.0.1");
    } else {
        impl_->port = impl_->http.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (impl_->port <= 0) {
        // Any failure is reported as -1, the same value as before the first Bind.
        impl_->port = -1;
    } else if (!impl_->http.RaiseBacklog(impl_->settings.listenBacklog)) {
        // Only a warning: the socket is already listening with the library's own backlog, so the
        // port is still returned as usable.
        std::cerr << "groundbreaker-devserver: could not raise the listen backlog; bursts of connections may wait\n";
    }
    return impl_->port;
}

// Blocks its thread until the server is stopped, and needs a successful Bind first.
void DevServer::Run() { impl_->http.listen_after_bind(); }

void DevServer::Stop() {
    // Closes the listening socket, which makes Run return on its own thread, but does not wait for
    // that. Whoever started that thread should join it before the server object goes away.
    if (impl_->http.is_running()) impl_->http.stop();
}

// Turns true once Run has started, not already after Bind.
bool DevServer::IsRunning() const { return impl_->http.is_running(); }

}  // namespace devserver
