// The whole sign-in chain against the real stand-in backend, through the real transport: the
// devserver runs as its own process on a free loopback port with its own database.

#include <gtest/gtest.h>

#include "app/groundbreaker-devserver/dev_database.h"
#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "platform/net/request_cache_file.h"
#include "tests/platform/net/dev_server_process.h"
#include "tests/platform/net/platform_test_fixture.h"

namespace Tarkel::Net {
namespace {

using Jobyard::BadgeController;
using Jobyard::CurrentCrewer;

// Shared by both sides: the server is started with it and the client sends it. The test also
// searches the log and the cache file for it.
constexpr const char* kKey = "IntegrationKey0000000000000000000000000";

// Counts sign-ins and keeps the advertisement replies, so the test can wait for them and compare
// them.
class RecordingAds : public AdvertisementReceiver {
public:
    void LogIn() override { ++logIns; }
    void LogOut() override {}
    void ProcessReturnData(const Json& data) override { replies.push_back(data); }
    int logIns = 0;
    std::vector<Json> replies;
};

class SignInIntegrationTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        database = (serverFolder / "backend.sqlite").string();
        portFile = (serverFolder / "port").string();
        // The account and the advertisement are written by commands that run to their end before
        // the server opens the same database. The password travels on standard input, as
        // --password-stdin asks, and not among the arguments.
        ASSERT_EQ(server.Run({"add-account", "--db", database, "--email", "ana@example.com", "--password-stdin",
                              "--first-name", "Ana", "--last-name", "Ruiz", "--zip", "28013", "--crid", "CR-ANA",
                              "--iterations", "1000"},
                             "correct horse\n"),
                  0)
            << server.Report();
        ASSERT_EQ(server.Run({"add-ad", "--db", database, "--adid", "MenuBanner", "--zip", "28013", "--text",
                              "Diggers for hire in Madrid", "--sponsor-url", "https://sponsor.example/", "--url",
                              "/pictures/banner.png"}),
                  0)
            << server.Report();
        // The port is kept in a member because the test later restarts the server on the same one.
        port = server.Serve(database, 0, kKey, portFile);
        ASSERT_GT(port, 0) << server.Report();
        AWSWrapper::rootUrl = "http://127.0.0.1:" + std::to_string(port);
        AWSWrapper::apiKey = kKey;
        WebComms::SetKey(kKey);
        // Hands out the address of a fixture member, so it is valid for as long as the fixture
        // lives.
        AdvertisementReceiver::current = [this] { return &ads; };
    }

    void TearDown() override {
        // Closing the client's kept-alive connections first means the server does not have to wait
        // for them when it stops.
        engine::HttpClient::Main().Reset();
        server.Stop();
        PlatformTest::TearDown();
    }

    testing_support::TempFolder serverFolder;
    // Declared after serverFolder and so destroyed before it: the process has ended by the time
    // the folder with its database goes away.
    testing_support::DevServerProcess server{GB_DEVSERVER_EXE};
    std::string database;
    std::string portFile;
    int port = -1;
    RecordingAds ads;
};

// Signs in, loads the profile, reports badges, fetches an advertisement, sends a certificate and
// refreshes the token. Then the server is stopped, one call is cached and replayed until a
// restarted server takes it. The counts in the database at the end prove what really arrived, and
// how often.
TEST_F(SignInIntegrationTest, TheWholeChainThenACachedCallReplayedOnce) {
    engine::LogCapture log;
    // Progress made before signing in: the bronze badge goes to the player on the first sign-in.
    Jobyard::EventManagerBase::GiveBronzeBadge();

    WebComms::BasicLogin("ana@example.com", "correct horse");
    ASSERT_TRUE(RunUntil([] { return WebComms::loginCode == 10500; }));
    ASSERT_TRUE(WebComms::accessToken && WebComms::accessToken->size() == 64);
    const std::string token = *WebComms::accessToken;

    // One call sets off three requests in turn: profile (10600), game registration (10700) and
    // event report (10800). Waiting for the last code therefore covers the other two.
    WebComms::GetProfile();
    ASSERT_TRUE(RunUntil([] { return WebComms::eventCode == 10800; }));
    EXPECT_EQ(WebComms::getProfileCode, 10600);
    EXPECT_EQ(WebComms::registerGameCode, 10700);
    EXPECT_TRUE(WebComms::LoggedIn());
    EXPECT_EQ(CurrentCrewer::crid, "CR-ANA");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CR-ANAbronzeBadge"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bronzeBadge"), 0);
    EXPECT_EQ(ads.logIns, 1);

    // The backend awarded the bronze badge for the report; its picture comes from the backend.
    ASSERT_TRUE(RunUntil([] { return BadgeController::CheckForQueuedBadges() && !BadgeController::loadingBadges; }));
    const auto badge = BadgeController::GetLatestBadge();
    EXPECT_EQ(badge->title, "Bronze Digger");
    EXPECT_EQ(badge->title_sp, "Excavador de bronce");
    ASSERT_NE(badge->image, nullptr);
    EXPECT_EQ(badge->image->width(), 64);

    WebComms::SendGetAdRequest("MenuBanner");
    ASSERT_TRUE(RunUntil([&] { return !ads.replies.empty(); }));
    EXPECT_EQ(ads.replies[0]["Text"], "Diggers for hire in Madrid");
    // The advertisement was stored with the bare path "/pictures/banner.png"; the reply carries it
    // as a full address on this backend.
    EXPECT_EQ(ads.replies[0]["URL"], AWSWrapper::rootUrl + "/pictures/banner.png");

    WebComms::SendCertificateEmail("ana@example.com", "Ana", "CR-ANA");
    ASSERT_TRUE(RunUntil([] { return WebComms::eventCode == 12200; }));

    WebComms::RequestRefreshToken();
    // eventCode was 12200 after the certificate, so 10800 can only come from a new event report,
    // and the second "Get Profile Request" shows that the chain ran again from the profile on.
    ASSERT_TRUE(RunUntil([&] { return log.Count("Get Profile Request") == 2 && WebComms::eventCode == 10800; }));
    EXPECT_EQ(WebComms::accessToken, token);

    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("correct horse"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
    }

    // The backend goes away; a call marked for the cache waits in "request-cache.json".
    AWSWrapper::isCache = true;
    engine::HttpClient::Main().Reset();  // no kept-alive connection holds the server up
    server.Stop();
    HeaderMap headers;
    headers.Set("content-type", "application/json");
    // DataEventFragment returns a member without braces, so the braces of the body are added here
    // around it.
    const std::string body = "{\"accessToken\": " + JsonQuote(token) + ",\"game\": \"zidadarivor.digtrainer\"," +
                             Jobyard::EventManagerBase::DataEventFragment("starUpdate", {{"totalNumberOfStars", "7"}}) +
                             "}";
    std::vector<AWSResponseModel> results;
    AWSWrapper::onApiCallFinished.Add([&](const AWSResponseModel& r) { results.push_back(r); });
    // The sixth argument, true here, marks the call for the cache.
    AWSWrapper::ApiCall(AWSRequestModel("/crewers/event", "", &headers, body, "POST", true, ""));
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
    EXPECT_TRUE(results[0].isTimeout);
    const std::filesystem::path cache = folder / "request-cache.json";
    // TakeFirst works on a copy of the text, so the request stays in the file for the replays. A
    // missing file reads as empty text and fails the next check.
    const auto cached = RequestCacheText::TakeFirst(engine::TextFile::Read(cache).value_or(""));
    ASSERT_TRUE(cached.request);
    EXPECT_EQ(cached.request->apiPayload, body);
    EXPECT_EQ(engine::TextFile::Read(cache)->find(kKey), std::string::npos);

    // Replays fail while it is down, with growing delays.
    ASSERT_TRUE(RunUntil([] { return AWSWrapper::instance->currentRetryTime >= 4; }, 4000, 0.1f));
    // Same port and same database: rootUrl still points to that port, and the replayed body
    // carries a token issued before the stop.
    ASSERT_EQ(server.Serve(database, port, kKey, portFile), port) << server.Report();
    // The file must exist and be empty; the default "?" keeps a missing file from passing. The
    // longer pause leaves the server process real time to answer while game time runs fast.
    ASSERT_TRUE(RunUntil([&] { return engine::TextFile::Read(cache).value_or("?").empty(); }, 4000, 0.1f,
                         std::chrono::milliseconds(1)));
    engine::Runtime::Simulate(120, 0.1f);  // long enough for any second replay
    engine::HttpClient::Main().Reset();
    // The server has ended before its database is opened in this process.
    server.Stop();

    devserver::DevDatabase backend(database);
    // One star event: the failed replays stored nothing, and the one that succeeded was not sent
    // again. The bronze event counts 2, once for the first sign-in and once for the token refresh.
    EXPECT_EQ(backend.CountEvents(devserver::DevDatabase::kDefaultGame, "starUpdate"), 1);
    EXPECT_EQ(backend.CountEvents(devserver::DevDatabase::kDefaultGame, "bronzeBadgeChange"), 2);
    EXPECT_EQ(backend.CountCertificateMails("CR-ANA"), 1);
}

}  // namespace
}  // namespace Tarkel::Net
