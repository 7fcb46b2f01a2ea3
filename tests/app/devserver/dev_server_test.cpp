/*
 * Runs the development server in-process and talks to it over real HTTP, checking the reply codes
 * the game depends on and what ends up in the database. The fixture gives each test its own
 * folder, database, server thread and client, with one account already present; tests reach the
 * server through Call and look behind it through db_. Time is a number the fixture holds, so
 * expiry is tested by moving it forward instead of waiting. A raw socket class covers connection
 * reuse, and a few tests call the password and picture functions directly without a server.
 */
#include "app/groundbreaker-devserver/dev_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <stb/stb_image.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/groundbreaker-devserver/bounded_json.h"
#include "app/groundbreaker-devserver/dev_database.h"
#include "app/groundbreaker-devserver/dev_pictures.h"
#include "app/groundbreaker-devserver/password_hash.h"
#include "tests/support/temp_folder.h"

namespace devserver {
namespace {

using Json = nlohmann::json;
constexpr const char* kGame = DevDatabase::kDefaultGame;

// A stand-in backend on a free loopback port with its own database file and a clock the test sets.
class DevServerTest : public ::testing::Test {
protected:
    // The order matters: the server is built on the database, the port must be bound before the
    // thread starts to serve, and the client is made only once the server reports that it is
    // running, so a test's first request finds a listener.
    void SetUp() override {
        ASSERT_FALSE(dir_.path.empty());
        db_ = std::make_unique<DevDatabase>((dir_ / "dev.sqlite").string());
        crid_ = db_->AddAccount("ana@example.com", "s3cret \"pass\"", "Ana", "Ruiz", "28013", "", 1000);
        DevServerSettings settings;
        settings.now = [this] { return now_.load(); };
        settings.logRequests = false;
        server_ = std::make_unique<DevServer>(*db_, settings);
        // Port 0 lets the system pick a free one, so test runs side by side do not collide; the
        // number picked is needed below and in expected addresses.
        port_ = server_->Bind(0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->Run(); });
        while (!server_->IsRunning()) std::this_thread::yield();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    }

    // Undoes SetUp in reverse. Stop has to come before join, as the thread ends only when Run
    // returns, and the server has to go before the database it works on.
    void TearDown() override {
        client_.reset();
        server_->Stop();
        thread_.join();
        server_.reset();
        db_.reset();
    }

    // POSTs a body with the development key; returns the reply's JSON (status must be 200).
    Json Call(const std::string& path, const std::string& body) {
        httplib::Headers headers = {{"x-api-key", kDevelopmentApiKey}};
        auto result = client_->Post(path.c_str(), headers, body, "application/json");
        EXPECT_TRUE(result) << path;
        // Leaves before result is dereferenced, which would be invalid without a reply.
        if (!result) return {};
        EXPECT_EQ(result->status, 200) << path;
        // With exceptions off, a reply that is not JSON gives a discarded value, so the test fails
        // on its own checks instead of by a throw.
        return Json::parse(result->body, nullptr, false);
    }

    // Signs in with the account made in SetUp. Returns the access token and leaves the refresh
    // token in refresh_, where the next login overwrites it.
    std::string Login() {
        Json reply = Call("/crewers/login", R"({"email": "ana@example.com","password": "s3cret \"pass\""})");
        EXPECT_EQ(reply["code"], 10500);
        refresh_ = reply["data"]["refreshToken"].get<std::string>();
        return reply["data"]["accessToken"].get<std::string>();
    }

    // Makes a flat object of string members; dump does the escaping, so values may hold quotes.
    std::string Body(std::initializer_list<std::pair<const char*, std::string>> members) {
        Json body = Json::object();
        for (const auto& [name, value] : members) body[name] = value;
        return body.dump();
    }

    testing_support::TempFolder dir_;
    std::unique_ptr<DevDatabase> db_;
    std::unique_ptr<DevServer> server_;
    std::unique_ptr<httplib::Client> client_;
    std::thread thread_;
    // Atomic because the server asks for the time from its own side, through the lambda in the
    // settings, while the test thread moves it forward.
    std::atomic<std::int64_t> now_{1'700'000'000};
    int port_ = -1;
    std::string crid_;
    std::string refresh_;
};

// The order is part of the contract: MalformedBodiesGetTheMissingArgumentsCode pairs these with
// its codes by index.
const char* const kCalls[] = {
    "/crewers/login",        "/crewers/getprofile", "/crewers/registergame",        "/crewers/event",
    "/crewers/refreshtoken", "/crewers/getad",      "/crewers/sendcertificateemail"};

TEST_F(DevServerTest, EveryCallNeedsTheApiKey) {
    for (const char* path : kCalls) {
        auto missing = client_->Post(path, "{}", "application/json");
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->status, 403) << path;
        auto wrong = client_->Post(path, {{"x-api-key", "nope"}}, "{}", "application/json");
        ASSERT_TRUE(wrong);
        EXPECT_EQ(wrong->status, 403) << path;
        // A body with a code would mean the call itself had answered; a missing or wrong key has
        // to be turned away before that.
        EXPECT_EQ(wrong->body.find("code"), std::string::npos);
    }
}

TEST_F(DevServerTest, MalformedBodiesGetTheMissingArgumentsCode) {
    // One code for each entry of kCalls, in the same order: /crewers/login goes with 10501 and
    // /crewers/getad with 12301.
    const int codes[] = {10501, 10601, 10701, 10801, 10901, 12301, 12201};
    // The last body holds a zero byte inside its string value. Its length of 9 is given
    // explicitly, because building from the literal alone would stop at that byte.
    const std::string bodies[] = {
        "", "not json", "[1,2]", "{\"email\": 5}", "{}", "{\"a\":", std::string("{\"x\":\"\0\"}", 9)};
    for (std::size_t i = 0; i < std::size(kCalls); ++i) {
        for (const std::string& body : bodies) {
            Json reply = Call(kCalls[i], body);
            EXPECT_EQ(reply["code"], codes[i]) << kCalls[i] << " with " << body;
            EXPECT_EQ(reply["message"], "Missing required arguments");
        }
    }
}

TEST_F(DevServerTest, SignInChecksAddressAndPassword) {
    // An unknown address and a malformed one share a code, while a known address with a wrong
    // password gets its own.
    EXPECT_EQ(Call("/crewers/login", Body({{"email", "nobody@example.com"}, {"password", "x"}}))["code"], 10503);
    EXPECT_EQ(Call("/crewers/login", Body({{"email", "not-an-address"}, {"password", "x"}}))["code"], 10503);
    EXPECT_EQ(Call("/crewers/login", Body({{"email", "ana@example.com"}, {"password", "s3cret"}}))["code"], 10504);
    const std::string first = Login();
    const std::string second = Login();
    EXPECT_EQ(first.size(), 64u);
    // Each sign-in issues a new token, even for the same account at the same clock time.
    EXPECT_NE(first, second);

    // Neither the password nor a token is stored as written.
    std::ifstream file(dir_ / "dev.sqlite", std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    // SQLite's write-ahead log can hold rows that have not reached the main database yet, so both
    // are searched. If there is no log, nothing is added.
    std::ifstream wal(dir_ / "dev.sqlite-wal", std::ios::binary);
    contents << wal.rdbuf();
    EXPECT_EQ(contents.str().find("s3cret"), std::string::npos);
    EXPECT_EQ(contents.str().find(first), std::string::npos);
    // refresh_ belongs to the second sign-in, so the two token checks cover both logins.
    EXPECT_EQ(contents.str().find(refresh_), std::string::npos);
}

TEST_F(DevServerTest, ProfileRegistrationAndTokenExpiry) {
    const std::string token = Login();
    Json profile = Call("/crewers/getprofile", Body({{"accessToken", token}}));
    EXPECT_EQ(profile["code"], 10600);
    EXPECT_EQ(profile["data"]["email"], "ana@example.com");
    EXPECT_EQ(profile["data"]["firstName"], "Ana");
    EXPECT_EQ(profile["data"]["lastName"], "Ruiz");
    EXPECT_EQ(profile["data"]["zipCode"], "28013");
    EXPECT_EQ(profile["data"]["crid"], crid_);
    EXPECT_EQ(Call("/crewers/getprofile", Body({{"accessToken", "wrong"}}))["code"], 10603);

    EXPECT_EQ(Call("/crewers/registergame", Body({{"accessToken", token}, {"game", "zidadarivor.nothing"}}))["code"],
              10704);
    // The first registration succeeds and an identical second one is told apart by its own code.
    EXPECT_EQ(Call("/crewers/registergame", Body({{"accessToken", token}, {"game", kGame}}))["code"], 10700);
    EXPECT_EQ(Call("/crewers/registergame", Body({{"accessToken", token}, {"game", kGame}}))["code"], 10705);

    now_ += 3601;  // past the access token's hour
    EXPECT_EQ(Call("/crewers/getprofile", Body({{"accessToken", token}}))["code"], 10603);
    // The access token has expired by now but still has to accompany the refresh token. A wrong
    // value in either place gets a different code, which shows that both are checked.
    EXPECT_EQ(Call("/crewers/refreshtoken", Body({{"accessToken", token}, {"refreshToken", "bad"}}))["code"], 10904);
    EXPECT_EQ(Call("/crewers/refreshtoken", Body({{"accessToken", "bad"}, {"refreshToken", refresh_}}))["code"], 10903);
    Json refreshed = Call("/crewers/refreshtoken", Body({{"accessToken", token}, {"refreshToken", refresh_}}));
    EXPECT_EQ(refreshed["code"], 10900);
    // The token held since sign-in, refused a moment ago, is accepted again after the refresh.
    EXPECT_EQ(Call("/crewers/getprofile", Body({{"accessToken", token}}))["code"], 10600);

    now_ += 31 * 24 * 3600;  // the refresh token is gone too
    EXPECT_EQ(Call("/crewers/refreshtoken", Body({{"accessToken", token}, {"refreshToken", refresh_}}))["code"], 10904);
}

TEST_F(DevServerTest, EventsAwardEachBadgeOnce) {
    const std::string token = Login();
    // Left open after a comma on purpose: each events text appended to it supplies the last member
    // and the closing brace.
    const std::string prefix = R"({"accessToken": ")" + token + R"(","game": ")" + kGame + R"(",)";
    const std::string badges = R"("events":[{"event":"bronzeBadgeChange","data": {"bronzeBadgeCompleted":true}},)"
                               R"({"event":"silverBadgeChange","data": {"silverBadgeCompleted":true}},)"
                               R"({"event":"goldBadgeChange","data": {"goldBadgeCompleted":false}}]})";
    EXPECT_EQ(Call("/crewers/event", prefix + badges)["code"], 10805);  // not registered yet
    Call("/crewers/registergame", Body({{"accessToken", token}, {"game", kGame}}));

    Json first = Call("/crewers/event", prefix + badges);
    ASSERT_EQ(first["code"], 10800);
    // Three events but two badges: the gold one reports false and earns nothing. The entries
    // follow the order of the events.
    ASSERT_EQ(first["data"].size(), 2u);
    EXPECT_EQ(first["data"][0]["badge"]["title"], "Bronze Digger");
    EXPECT_EQ(first["data"][1]["badge"]["title_sp"], "Excavador de plata");
    const std::string image = first["data"][0]["badge"]["image"];
    const std::string origin = "http://127.0.0.1:" + std::to_string(port_);
    ASSERT_EQ(image.rfind(origin, 0), 0u) << image;
    // The client already knows host and port, so only the path after the origin is requested.
    auto picture = client_->Get(image.substr(origin.size()).c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    // A PNG begins with one non-text byte followed by these three letters.
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");

    Json again = Call("/crewers/event", prefix + badges);
    EXPECT_EQ(again["code"], 10800);
    EXPECT_TRUE(again["data"].empty());
    // Awarding and recording are separate: the second post earned no badge, yet its event is
    // counted like the first.
    EXPECT_EQ(db_->CountEvents(kGame, "bronzeBadgeChange"), 2);

    const std::string level =
        R"("events":[{ "event": "levelUpdate", "data" : {"levelName": "dirt1","numberOfStars": 3,"usedSimpleControls": true}}]})";
    EXPECT_EQ(Call("/crewers/event", prefix + level)["code"], 10800);
    EXPECT_EQ(db_->CountEvents(kGame, "levelUpdate"), 1);

    struct Case {
        std::string events;
        int code;
    };
    // Two kinds of refusal: 10802 when the list or an event has the wrong shape, 10807 when the
    // shape is right but the event name is unknown or its data lacks the expected member.
    const Case bad[] = {
        {R"("events":{}})", 10802},
        {R"("events":[5]})", 10802},
        {R"("events":[{"event":"levelUpdate"}]})", 10802},
        {R"("events":[{"event":"danceOff","data":{}}]})", 10807},
        {R"("events":[{"event":"starUpdate","data":{"stars":3}}]})", 10807},
    };
    for (const Case& c : bad) EXPECT_EQ(Call("/crewers/event", prefix + c.events)["code"], c.code) << c.events;
    EXPECT_EQ(Call("/crewers/event", R"({"accessToken": "x","game": "g","events":[]})")["code"], 10804);
    // The starUpdate refused above must not have been recorded.
    EXPECT_EQ(db_->CountEvents(kGame, "starUpdate"), 0);
}

// Arrays inside one another, `levels` deep.
std::string Nested(int levels) {
    // Two levels give [[]].
    return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']');
}

// A body nested deeper than the bound is refused whole with status 400 and the server's error form,
// on every call and however deep it goes (a player's event nested hundreds of thousands deep once
// brought the server down); the server stays up, and an event just inside the bound is still kept.
TEST_F(DevServerTest, DeeplyNestedBodiesAreRefused) {
    const std::string token = Login();
    Call("/crewers/registergame", Body({{"accessToken", token}, {"game", kGame}}));
    const std::string prefix = R"({"accessToken": ")" + token + R"(","game": ")" + kGame + R"(",)";
    // The extra member carries the nesting, and the event is otherwise one the server accepts, so
    // depth alone decides the outcome.
    auto starEvent = [&](int levels) {
        return prefix + R"("events":[{"event":"starUpdate","data":{"totalNumberOfStars":3,"deep":)" + Nested(levels) +
               "}}]}";
    };
    // The data object sits four levels down: the body, the list, the event and its data.
    constexpr int kInsideData = kMaxJsonDepth - 4;

    struct Case {
        const char* path;
        std::string body;
    };
    // The second and third cases go one level over the bound. The data object is level 4, so
    // kInsideData + 1 arrays inside it reach kMaxJsonDepth + 1, as does the wrapped list. The huge
    // ones check that refusing does not itself use up the stack.
    std::vector<Case> refused = {
        {"/crewers/event", starEvent(400'000)},
        {"/crewers/event", starEvent(kInsideData + 1)},
        {"/crewers/event", "[" + Nested(kMaxJsonDepth) + "]"},
        {"/crewers/event", std::string(500'000, '[')},  // never closed: still refused as too deep
    };
    // Sent to each call without a valid token or complete arguments: the depth refusal has to come
    // ahead of the call's own checks.
    for (const char* path : kCalls) refused.push_back({path, R"({"email":)" + Nested(200'000) + "}"});

    httplib::Headers headers = {{"x-api-key", kDevelopmentApiKey}};
    for (const Case& c : refused) {
        auto result = client_->Post(c.path, headers, c.body, "application/json");
        // Also shows that the server survived the bodies sent before this one, as a dead server
        // would give no result.
        ASSERT_TRUE(result) << c.path << " with " << c.body.size() << " bytes";
        EXPECT_EQ(result->status, 400) << c.path << " with " << c.body.size() << " bytes";
        const Json reply = Json::parse(result->body, nullptr, false);
        ASSERT_TRUE(reply.is_object()) << result->body;
        EXPECT_TRUE(reply["message"].is_string()) << result->body;
        // The numbered codes belong to replies with status 200; this refusal carries only a
        // message.
        EXPECT_FALSE(reply.contains("code")) << result->body;
    }
    // Refused whole: the valid starUpdate around the deep member was not recorded either.
    EXPECT_EQ(db_->CountEvents(kGame, "starUpdate"), 0);

    // The accepted side of the bound: four levels plus kInsideData arrays make exactly
    // kMaxJsonDepth.
    EXPECT_EQ(Call("/crewers/event", starEvent(kInsideData))["code"], 10800);
    EXPECT_EQ(db_->CountEvents(kGame, "starUpdate"), 1);
    EXPECT_EQ(Call("/crewers/getprofile", Body({{"accessToken", token}}))["code"], 10600);
}

// Many players posting events at once: every event is kept, and a badge earned in several of those
// requests at the same moment is awarded in exactly one reply.
TEST_F(DevServerTest, EventsPostedAtOnceAreAllKeptAndABadgeIsAwardedOnce) {
    const std::string token = Login();
    Call("/crewers/registergame", Body({{"accessToken", token}, {"game", kGame}}));
    const std::string body = R"({"accessToken": ")" + token + R"(","game": ")" + kGame +
                             R"(","events":[{"event":"bronzeBadgeChange","data":{"bronzeBadgeCompleted":true}},)"
                             R"({"event":"starUpdate","data":{"totalNumberOfStars":6}}]})";
    constexpr int kPlayers = 16;
    constexpr int kPosts = 10;
    // Both totals are raised from all the player threads, hence atomic.
    std::atomic<int> ok{0};
    std::atomic<int> badges{0};
    std::vector<std::thread> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.emplace_back([&] {
            // One client for each thread, so the posts travel on separate connections and can
            // overlap in the server.
            httplib::Client client("127.0.0.1", port_);
            for (int post = 0; post < kPosts; ++post) {
                auto result =
                    client.Post("/crewers/event", {{"x-api-key", kDevelopmentApiKey}}, body, "application/json");
                // A failed post is just left out of the total; the comparison of ok after the join
                // reports it.
                if (!result || result->status != 200) continue;
                const Json reply = Json::parse(result->body, nullptr, false);
                if (reply.value("code", 0) != 10800) continue;
                ++ok;
                // The data list holds the badges awarded by this reply, so the sum over all
                // replies is the number of awards, which must be 1.
                badges += static_cast<int>(reply["data"].size());
            }
        });
    }
    // The totals are final and the captured locals may go out of scope only after every thread has
    // ended.
    for (std::thread& player : players) player.join();
    EXPECT_EQ(ok.load(), kPlayers * kPosts);
    EXPECT_EQ(badges.load(), 1);
    // Counts through a second database object on the same path, so the result rests on what was
    // stored and not on the state of db_. 16 players with 10 posts each must give 160 of each
    // event.
    DevDatabase reopened((dir_ / "dev.sqlite").string());
    EXPECT_EQ(reopened.CountEvents(kGame, "starUpdate"), kPlayers * kPosts);
    EXPECT_EQ(reopened.CountEvents(kGame, "bronzeBadgeChange"), kPlayers * kPosts);
}

// A plain HTTP/1.1 connection to the server, for what a client library would hide: how many requests
// one connection carries, and whether the server says it will close.
class RawConnection {
public:
    // A failed socket or connect is not thrown but kept in connected_, and Send then returns
    // false.
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Send(const std::string& path) {
        // HTTP/1.1 keeps a connection open by default, so no Connection header is needed to ask
        // for it.
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        // A partial write counts as failure. MSG_NOSIGNAL makes writing to a closed connection
        // return an error where SIGPIPE would end the whole test program.
        return connected_ &&
               ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    }

    // The next reply's head (status line and headers), its body read past; "" when none came in time.
    std::string ReadHead(int waitMs) {
        std::size_t end;
        // Bytes left over from an earlier read are looked at first; the socket is read only while
        // no complete head is buffered. The wait applies to each read, not to the whole reply.
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
            if (!Fill(waitMs)) return {};
        }
        std::string head = buffer_.substr(0, end + 4);
        std::size_t length = 0;
        const std::size_t at = head.find("Content-Length: ");
        // 16 is the length of "Content-Length: ". Without that header the body is taken to be
        // empty.
        if (at != std::string::npos) length = std::stoul(head.substr(at + 16));
        // A reply takes the head, its four-byte blank-line mark and the body: with end at 100 and
        // a length of 50, 154 bytes must be buffered.
        while (buffer_.size() < end + 4 + length) {
            if (!Fill(waitMs)) return {};
        }
        // Removes exactly this reply, so that the next call starts at the following status line.
        buffer_.erase(0, end + 4 + length);
        return head;
    }

private:
    // Appends whatever has arrived, up to one chunk. False means a timeout, an error or a
    // connection closed by the server, for which recv returns 0.
    bool Fill(int waitMs) {
        pollfd poller{fd_, POLLIN, 0};
        if (::poll(&poller, 1, waitMs) != 1) return false;
        char chunk[4096];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    int fd_;
    bool connected_ = false;
    std::string buffer_;
};

// A kept-alive connection carries as many requests as the game sends on it, and a crowd of open
// connections is served together: none waits for another to close or go idle.
TEST_F(DevServerTest, ConnectionsStayOpenAndAreServedTogether) {
    RawConnection one(port_);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(one.Send("/pictures/bronzeBadge.png")) << i;
        const std::string head = one.ReadHead(5000);
        ASSERT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << "request " << i << ": " << head;
        // With this header the server would announce that it closes after the reply; none of the
        // 40 replies may carry it.
        EXPECT_EQ(head.find("Connection: close"), std::string::npos) << "request " << i;
    }

    // More connections than the machine has cores, each holding its connection open after its answer.
    constexpr int kConnections = 96;
    // Held by pointer because RawConnection cannot be copied or moved, which a growing vector
    // would need.
    std::vector<std::unique_ptr<RawConnection>> crowd;
    for (int i = 0; i < kConnections; ++i) {
        crowd.push_back(std::make_unique<RawConnection>(port_));
        // All requests go out before any answer is read, so all 96 connections are open at the
        // same time.
        ASSERT_TRUE(crowd.back()->Send("/pictures/silverBadge.png")) << i;
    }
    // Read last to first: the newest connections must not wait for the older ones to go idle (seconds).
    for (int i = kConnections - 1; i >= 0; --i) {
        EXPECT_EQ(crowd[static_cast<std::size_t>(i)]->ReadHead(3000).rfind("HTTP/1.1 200", 0), 0u)
            << "connection " << i;
    }
}

TEST_F(DevServerTest, AdsPreferThePlayersPostalCode) {
    // The empty postal code marks the general ad, and the second one is bound to 28013. Both share
    // an adid, so the postal code alone decides between them.
    db_->AddAd({kGame, "MenuBanner", "", "Rent a digger", "https://sponsor.example/", "/pictures/banner.png", ""});
    db_->AddAd({kGame, "MenuBanner", "28013", "Digger rental in Madrid", "https://sponsor.example/madrid", "", ""});
    Json local = Call("/crewers/getad", Body({{"game", kGame}, {"adid", "MenuBanner"}, {"zip", "28013"}}));
    EXPECT_EQ(local["code"], 12300);
    EXPECT_EQ(local["data"]["adid"], "MenuBanner");
    EXPECT_EQ(local["data"]["Text"], "Digger rental in Madrid");
    // No ad has the postal code -1, so the general one is returned.
    Json anywhere = Call("/crewers/getad", Body({{"game", kGame}, {"adid", "MenuBanner"}, {"zip", "-1"}}));
    EXPECT_EQ(anywhere["data"]["Text"], "Rent a digger");
    // The picture was stored as a bare path and comes back with this server's origin in front.
    EXPECT_EQ(anywhere["data"]["URL"], "http://127.0.0.1:" + std::to_string(port_) + "/pictures/banner.png");
    EXPECT_EQ(Call("/crewers/getad", Body({{"game", kGame}, {"adid", "Nothing"}, {"zip", "1"}}))["code"], 12304);
}

TEST_F(DevServerTest, CertificateMailIsRecorded) {
    const std::string ok =
        Body({{"email", "ana@example.com"}, {"firstName", "Ana"}, {"crid", crid_}, {"gameID", "all"}});
    EXPECT_EQ(Call("/crewers/sendcertificateemail", ok)["code"], 12200);
    EXPECT_EQ(db_->CountCertificateMails(crid_), 1);
    // The address is fine here and only the crid is unknown; the last call turns this round with a
    // valid crid and a malformed address. Each gets its own code.
    EXPECT_EQ(
        Call("/crewers/sendcertificateemail",
             Body({{"email", "ana@example.com"}, {"firstName", "Ana"}, {"crid", "nobody"}, {"gameID", "all"}}))["code"],
        12204);
    EXPECT_EQ(Call("/crewers/sendcertificateemail",
                   Body({{"email", "ana"}, {"firstName", "Ana"}, {"crid", crid_}, {"gameID", "all"}}))["code"],
              12203);
}

TEST_F(DevServerTest, GeocodingFormAnswersFromItsPlaces) {
    db_->AddPlace({40.4168, -3.7038, "28013", "Madrid", "Spain"});
    auto get = [&](const std::string& query) {
        auto result = client_->Get(("/maps/api/geocode/json?" + query).c_str());
        EXPECT_TRUE(result);
        return result ? Json::parse(result->body, nullptr, false) : Json();
    };
    const std::string key = std::string("&key=") + kDevelopmentGeocodeKey;
    // Off by 0.0002 degrees in both directions from the stored place, so it is found by nearness
    // and not by equal coordinates.
    Json found = get("latlng=40.4170,-3.7040" + key);
    EXPECT_EQ(found["status"], "OK");
    ASSERT_EQ(found["results"].size(), 1u);
    // Without this flag a reply lacking a postal code would pass, since the check inside the loop
    // would not run.
    bool sawPostalCode = false;
    for (const Json& component : found["results"][0]["address_components"]) {
        if (component["types"][0] == "postal_code") {
            sawPostalCode = true;
            EXPECT_EQ(component["long_name"], "28013");
        }
    }
    EXPECT_TRUE(sawPostalCode);
    EXPECT_EQ(get("latlng=10,10" + key)["status"], "ZERO_RESULTS");
    EXPECT_EQ(get("latlng=garbage" + key)["status"], "INVALID_REQUEST");
    // The coordinates are the ones found above, so only the key can cause the refusal, and the
    // results must then be empty.
    EXPECT_EQ(get("latlng=40.4170,-3.7040&key=wrong")["status"], "REQUEST_DENIED");
    EXPECT_TRUE(get("latlng=40.4170,-3.7040&key=wrong")["results"].empty());
}

TEST(PasswordHash, SaltedAndVerifiedInConstantForm) {
    const std::string a = HashPassword("hunter2", 1000);
    const std::string b = HashPassword("hunter2", 1000);
    EXPECT_NE(a, b);  // fresh salt each time
    // The hash text carries its scheme and iteration count, so checking a password needs nothing
    // but the stored text.
    EXPECT_EQ(a.rfind("pbkdf2-sha256$1000$", 0), 0u);
    EXPECT_TRUE(VerifyPassword("hunter2", a));
    EXPECT_FALSE(VerifyPassword("hunter3", a));
    // Damaged or foreign texts must give false without a throw: nothing at all, missing parts, a
    // count of zero, another scheme, salt that is not hexadecimal, and a count too large for 32
    // bits.
    for (const char* broken : {"", "pbkdf2-sha256$", "pbkdf2-sha256$0$00$00", "md5$1$ab$cd", "pbkdf2-sha256$1000$zz$00",
                               "pbkdf2-sha256$99999999999$00$00"}) {
        EXPECT_FALSE(VerifyPassword("hunter2", broken)) << broken;
    }
}

}  // namespace
}  // namespace devserver

namespace devserver {
namespace {

TEST(DevServerPictures, AdPicturesAndPagesAreDrawnHere) {
    // Pictures of the promised sizes, decodable, and the two kinds told apart by name.
    struct Case {
        const char* name;
        int width, height;
    };
    // The -banner ending selects the wide format, but only after a name: the ending alone is drawn
    // as an ordinary square picture.
    for (const Case& c :
         {Case{"TaskSelectBanner-banner", 512, 128}, Case{"TaskSelectBanner", 256, 256}, Case{"-banner", 256, 256}}) {
        const std::string png = devserver::MakeAdPng(c.name);
        int width = 0, height = 0, channels = 0;
        // The final 4 asks for four channels whatever the picture holds; the pixel offset below
        // relies on that.
        unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                      static_cast<int>(png.size()), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        // The orange frame at the corner, the sky inside it.
        EXPECT_EQ(pixels[0], 242);
        // Row height / 6, column width - width / 8, four bytes a pixel. For 512 by 128 that is row
        // 21, column 448, at byte 44800; index 2 is the blue channel.
        const unsigned char* sky = pixels + ((height / 6) * width + width - width / 8) * 4;
        EXPECT_EQ(sky[2], 245) << c.name;
        stbi_image_free(pixels);
    }
    EXPECT_NE(devserver::SponsorPageHtml().find("#E0127C"), std::string::npos);
    // The platform page says what the link carried, never its values.
    const std::string platform = devserver::PlatformPageHtml(true, true);
    EXPECT_NE(platform.find("#0B7A75"), std::string::npos);
    EXPECT_NE(platform.find("Signed in."), std::string::npos);
    EXPECT_NE(devserver::PlatformPageHtml(false, false).find("Not signed in."), std::string::npos);
}

TEST_F(DevServerTest, AdsGiveAbsoluteAddressesForThisServersPicturesAndPages) {
    // All three addresses are stored as bare paths, and each must come back with the origin in
    // front so the game can open it directly.
    db_->AddAd({kGame, "ResultScreen", "", "Well dug!", "/pages/sponsor", "/ads/ResultScreen-banner.png",
                "/ads/ResultScreen.png"});
    const Json ad = Call("/crewers/getad", Body({{"game", kGame}, {"adid", "ResultScreen"}, {"zip", "-1"}}));
    const std::string origin = "http://127.0.0.1:" + std::to_string(port_);
    EXPECT_EQ(ad["data"]["SponsorURL"], origin + "/pages/sponsor");
    EXPECT_EQ(ad["data"]["URL"], origin + "/ads/ResultScreen-banner.png");
    EXPECT_EQ(ad["data"]["URL2"], origin + "/ads/ResultScreen.png");
    for (const char* path : {"/ads/ResultScreen-banner.png", "/pages/sponsor", "/pages/platform?crewerToken=t0k"}) {
        const auto reply = client_->Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 200) << path;
        // The platform link carries t0k as its token, and the page must not repeat it.
        EXPECT_EQ(reply->body.find("t0k"), std::string::npos) << path;
    }
    // The .. segment must not lead out of /ads/ to something else; the request simply finds
    // nothing.
    EXPECT_EQ(client_->Get("/ads/../x.png")->status, 404);
}

}  // namespace
}  // namespace devserver
