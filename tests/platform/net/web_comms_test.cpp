/*
 * Drives the account calls of `WebComms` over HTTP against a scripted `FakeBackend` and checks the
 * requests sent, the state stored and the lines logged. A test sets a reply per path, makes a call
 * that returns before its reply is in, then steps frames until a code, a log line or the idle
 * transport shows the reply was handled. Results land in statics (`WebComms` tokens and codes,
 * `CurrentCrewer`), so a wait on a code needs that code to hold another value beforehand. Some
 * replies start the next request by themselves, and those chains are checked through the backend's
 * record of requests.
 */
#include "platform/net/web_comms.h"

#include <gtest/gtest.h>

#include "platform/net/api_error_messages.h"
#include "platform/net/get_zip_code.h"
#include "tests/platform/net/fake_backend.h"
#include "tests/platform/net/platform_test_fixture.h"

namespace Tarkel::Net {
namespace {

using Jobyard::CurrentCrewer;
using testing_support::FakeBackend;

// Records what the account calls hand to the advertisement manager.
class RecordingAds : public AdvertisementReceiver {
public:
    void LogIn() override { ++logIns; }
    void LogOut() override { ++logOuts; }
    void ProcessReturnData(const Json& data) override { replies.push_back(data); }
    int logIns = 0;
    int logOuts = 0;
    // Replies are kept in arrival order, so a test can wait on the size and then index them.
    std::vector<Json> replies;
};

// Points the transport and the advertisement hook at objects owned by the fixture, giving each
// test its own backend and recorder.
class WebCommsTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The backend must be running before its origin is read for `rootUrl`. A fatal failure
        // here also keeps the test body from running.
        ASSERT_TRUE(backend.Start());
        AWSWrapper::rootUrl = backend.Origin();
        // The hook hands out the address of a fixture member, so it may only be used while this
        // fixture is alive.
        AdvertisementReceiver::current = [this] { return &ads; };
    }

    // Runs frames until the backend has seen `count` requests and the transport is idle.
    bool Settle(std::size_t count) {
        return RunUntil([&] {
            // A recorded request only proves that the call arrived. The idle routine adds that its
            // reply has been dealt with, and `instance` is tested first because it may still be
            // null. The count is a minimum, so callers that need an exact number check it
            // themselves.
            return backend.Seen().size() >= count && AWSWrapper::instance &&
                   !engine::RoutineScheduler::IsRunning(AWSWrapper::instance->apiRoutine);
        });
    }

    void SignIn() {
        backend.Set("/crewers/login", 200,
                    R"({"code":10500,"data":{"accessToken":"tok-123","expireDate":"later",)"
                    R"("refreshToken":"ref-456","refreshTokenExpireDate":"much later"}})");
        // Stores tokens but no player id, so `LoggedIn()` is still false afterwards.
        WebComms::BasicLogin("ana@example.com", "hunter2");
        // This assertion ends only the helper when it fails; the calling test goes on with its
        // next line.
        ASSERT_TRUE(RunUntil([] { return WebComms::loginCode == 10500; }));
    }

    FakeBackend backend;
    RecordingAds ads;
};

// Queues nine calls without waiting between them and compares the requests by position, which also
// pins that they leave in call order. Comparison is on the exact text, including the spaces after
// the colons, so a body that is merely equivalent JSON fails.
TEST_F(WebCommsTest, BodiesAreBuiltExactlyAndEscaped) {
    WebComms::accessToken = "tok";
    WebComms::refreshToken = "ref";
    CurrentCrewer::crid = "C7";
    CurrentCrewer::zipCode = "28013";
    // The quote and the backslash are the characters JSON must escape: `a"b` has to travel as
    // `a\"b` and `p\w` as `p\\w`.
    WebComms::BasicLogin("a\"b@x.com", "p\\w");
    WebComms::GetProfile();
    WebComms::RegisterGame();
    WebComms::RequestRefreshToken();
    // The argument is a ready piece of JSON that is placed in the body as it stands. Escaping it
    // like the other values would turn its quotes into `\"` and break the object.
    WebComms::SendBadgeEvent("\"events\":[]");
    WebComms::SendGameData("\"events\":[1]");
    WebComms::SendGetAdRequest("Menu");
    WebComms::SendCertificateEmail("a@x.com", "Ana", "C7");
    WebComms::SendCertificateEmailAll("a@x.com", "Ana", "C7");
    ASSERT_TRUE(Settle(9));

    // Rows follow call order. The eighth, from `SendCertificateEmail`, therefore carries `gameID`
    // "all", and the ninth, from `SendCertificateEmailAll`, carries the game's own id.
    const std::pair<const char*, const char*> expected[] = {
        {"/crewers/login", R"({"email": "a\"b@x.com","password": "p\\w"})"},
        {"/crewers/getprofile", R"({"accessToken": "tok"})"},
        {"/crewers/registergame", R"({"accessToken": "tok","game": "zidadarivor.digtrainer"})"},
        {"/crewers/refreshtoken", R"({"accessToken": "tok","refreshToken": "ref"})"},
        {"/crewers/event", R"({"accessToken": "tok","game": "zidadarivor.digtrainer","events":[]})"},
        {"/crewers/event", R"({"accessToken": "tok","game": "zidadarivor.digtrainer","events":[1]})"},
        {"/crewers/getad", R"({"game": "zidadarivor.digtrainer","adid": "Menu","zip": "28013"})"},
        {"/crewers/sendcertificateemail", R"({"email": "a@x.com","firstName": "Ana","crid": "C7","gameID": "all"})"},
        {"/crewers/sendcertificateemail",
         R"({"email": "a@x.com","firstName": "Ana","crid": "C7","gameID": "zidadarivor.digtrainer"})"},
    };
    const auto seen = backend.Seen();
    // `Settle` accepts more than nine requests, and the loop indexes `expected` by the number
    // seen, so a different count has to stop the test here.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].path, expected[i].first);
        EXPECT_EQ(seen[i].body, expected[i].second);
        EXPECT_TRUE(ParseJson(seen[i].body).is_object()) << seen[i].body;
        EXPECT_EQ(seen[i].Header("x-api-key"), "backend-key");
        EXPECT_EQ(seen[i].Header("content-type"), "application/json");
    }
    // Reading the body back must give the address as typed, which shows the escaping loses
    // nothing.
    EXPECT_EQ(ParseJson(seen[0].body)["email"], "a\"b@x.com");
    EXPECT_TRUE(WebComms::loggingIn);
}

// An empty string and an absent value both count as missing, for the token as well as for the
// player id.
TEST_F(WebCommsTest, LoggedInNeedsBothATokenAndAPlayerId) {
    struct Case {
        std::optional<std::string> token;
        std::optional<std::string> crid;
        bool loggedIn;
    };
    const Case cases[] = {
        {"tok", "C1", true}, {"tok", "", false},          {"tok", std::nullopt, false},
        {"", "C1", false},   {std::nullopt, "C1", false},
    };
    for (const Case& c : cases) {
        WebComms::accessToken = c.token;
        CurrentCrewer::crid = c.crid;
        EXPECT_EQ(WebComms::LoggedIn(), c.loggedIn);
    }
    // The last case left the token absent and the id at "C1". `ClearLogin` turns the token into an
    // empty string, and that alone keeps the player signed out.
    WebComms::ClearLogin();
    EXPECT_EQ(WebComms::accessToken, "");
    EXPECT_FALSE(WebComms::LoggedIn());
}

TEST_F(WebCommsTest, ASignInStoresTheTokensAndNeverLogsSecrets) {
    // Capture starts before the sign-in so that the lines for both the request and the reply are
    // searched for secrets.
    engine::LogCapture log;
    SignIn();
    EXPECT_EQ(WebComms::accessToken, "tok-123");
    EXPECT_EQ(WebComms::refreshToken, "ref-456");
    EXPECT_TRUE(log.Contains("Login Request"));
    EXPECT_TRUE(log.Contains("Login Code: 10500"));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("tok-123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("ref-456"), std::string::npos) << line.text;
    }
    EXPECT_FALSE(WebComms::LoggedIn()) << "no player id until the profile has arrived";
}

TEST_F(WebCommsTest, AFailedSignInOnlyLogsItsStatus) {
    WebComms::accessToken = "old";
    // The body is well formed and holds a token, so only the 401 status can keep "new" from
    // replacing "old" and 10504 from reaching `loginCode`.
    backend.Set("/crewers/login", 401, R"({"code":10504,"data":{"accessToken":"new"}})");
    engine::LogCapture log;
    WebComms::BasicLogin("ana@example.com", "wrong");
    ASSERT_TRUE(Settle(1));
    EXPECT_TRUE(log.Contains("Error for Login: 401"));
    EXPECT_EQ(WebComms::accessToken, "old");
    EXPECT_EQ(WebComms::loginCode, 0);

    // No reply at all reads as status -1.
    engine::HttpClient::Main().Reset();
    backend.Stop();
    WebComms::BasicLogin("ana@example.com", "wrong");
    // The same capture still holds the 401 line, so the wait looks for the full text with -1.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Error for Login: -1"); }));
}

TEST_F(WebCommsTest, ASignInReplyWithoutTokensLeavesThePlayerSignedOut) {
    backend.Set("/crewers/login", 200, R"({"code":10503})");
    // With a player id already present, the missing token is the only reason left for `LoggedIn()`
    // to be false.
    CurrentCrewer::crid = "C1";
    WebComms::BasicLogin("nobody@example.com", "x");
    ASSERT_TRUE(RunUntil([] { return WebComms::loginCode == 10503; }));
    EXPECT_FALSE(WebComms::accessToken.has_value());
    EXPECT_FALSE(WebComms::LoggedIn());
}

TEST_F(WebCommsTest, ADeeplyNestedOrHugeReplyIsRefusedLikeAnyBadReply) {
    // 100,000 arrays inside one another: balanced brackets, so depth is what the parser has to
    // refuse.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The second and third replies carry a usable token "t" beside the bad part, so storing it
    // would show that a reply was taken in pieces. 1e400 lies beyond the range of a double, which
    // ends near 1.8e308. The explicit `std::string` gives the list's elements one common type,
    // which the braces need.
    for (const std::string& reply : {R"({"code":10500,"data":{"accessToken":)" + deep + "}}",
                                     R"({"code":10500,"data":{"accessToken":"t","extra":)" + deep + "}}",
                                     std::string(R"({"code":1e400,"data":{"accessToken":"t"}})")}) {
        // The nested replies run to more than 200,000 characters, so only their start goes into
        // the trace.
        SCOPED_TRACE(reply.substr(0, 50));
        engine::HttpClient::Main().Reset();
        backend.Set("/crewers/login", 200, reply);
        // The backend's record grows over the rounds, so each round waits for one request more
        // than it found.
        const std::size_t before = backend.Seen().size();
        WebComms::BasicLogin("ana@example.com", "hunter2");
        ASSERT_TRUE(Settle(before + 1));
        EXPECT_FALSE(WebComms::accessToken.has_value());
        EXPECT_FALSE(WebComms::LoggedIn());
    }
    // A refused text comes back as a discarded value, which callers can test without catching
    // anything.
    EXPECT_TRUE(ParseJson(deep).is_discarded());
    EXPECT_TRUE(ParseJson(std::string(100000, '{')).is_discarded());
    EXPECT_TRUE(ParseJson("[1e400]").is_discarded());
}

// One `GetProfile` call sets off the rest: profile, then registration, then the badge event.
// Waiting for 10800, the code of the last reply, covers the whole chain.
TEST_F(WebCommsTest, TheProfileChainsRegistrationAndTheBadgeReport) {
    SignIn();
    backend.Set("/crewers/getprofile", 200,
                R"({"code":10600,"data":{"email":"ana@example.com","firstName":"ana",)"
                R"("lastName":"ruiz","zipCode":"28013","crid":"C42"}})");
    backend.Set("/crewers/registergame", 200, R"({"code":10705})");
    backend.Set("/crewers/event", 200, R"({"code":10800,"data":[]})");
    engine::LogCapture log;
    WebComms::GetProfile();
    ASSERT_TRUE(RunUntil([] { return WebComms::eventCode == 10800; }));
    EXPECT_TRUE(WebComms::LoggedIn());
    // The profile holds "ana" and "ruiz" in lower case, so the initials are also upper-cased.
    EXPECT_EQ(CurrentCrewer::GetInitials(), "AR");
    EXPECT_EQ(WebComms::getProfileCode, 10600);
    EXPECT_EQ(WebComms::registerGameCode, 10705);
    EXPECT_EQ(ads.logIns, 1);
    EXPECT_EQ(log.Count("Game already registered"), 1);
    EXPECT_EQ(backend.CountFor("/crewers/event"), 1u) << "code 10705 still sends the badge report";
    const auto seen = backend.Seen();
    EXPECT_EQ(seen.back().body, R"({"accessToken": "tok-123","game": "zidadarivor.digtrainer","events":[)"
                                R"({"event":"bronzeBadgeChange","data": {"bronzeBadgeCompleted":false}},)"
                                R"({"event":"silverBadgeChange","data": {"silverBadgeCompleted":false}},)"
                                R"({"event":"goldBadgeChange","data": {"goldBadgeCompleted":false}}]})");
}

TEST_F(WebCommsTest, AMissingProfileStopsTheChain) {
    SignIn();
    backend.Set("/crewers/getprofile", 200, R"({"code":10604})");
    engine::LogCapture log;
    WebComms::GetProfile();
    ASSERT_TRUE(RunUntil([] { return WebComms::getProfileCode == 10604; }));
    // A second of further frames gives an unwanted registration time to go out; a count of zero
    // taken at once would prove little.
    engine::Runtime::Simulate(1);
    EXPECT_TRUE(log.Contains("Profile not found"));
    EXPECT_EQ(backend.CountFor("/crewers/registergame"), 0u);
    EXPECT_EQ(ads.logIns, 0);
}

TEST_F(WebCommsTest, ACodeBeyondIntIsNoSuccessCode) {
    // 2^32 + 10600 and friends: cut down to int they would read as the success codes.
    SignIn();
    struct Case {
        const char* code;
        int expected;
    };
    // The second code is 10600 - 2^32 and the third is 2^64 + 10600, so the low 32 bits of each of
    // the first three are 10600. They must be stored as 0. 10604 fits an int and is kept
    // unchanged, yet is no success either.
    for (const Case& c :
         {Case{"4294977896", 0}, Case{"-4294956696", 0}, Case{"18446744073709562216", 0}, Case{"10604", 10604}}) {
        SCOPED_TRACE(c.code);
        backend.Set("/crewers/getprofile", 200,
                    std::string(R"({"code":)") + c.code + R"(,"data":{"email":"a@b.c","crid":"C9"}})");
        // -1 marks "no reply yet". Without it the 0 left by one round would end the next round's
        // wait before its reply came.
        WebComms::getProfileCode = -1;
        WebComms::GetProfile();
        ASSERT_TRUE(RunUntil([] { return WebComms::getProfileCode != -1; }));
        engine::Runtime::Simulate(0.5f);
        EXPECT_EQ(WebComms::getProfileCode, c.expected);
        EXPECT_FALSE(CurrentCrewer::crid.has_value()) << "no profile is taken from a reply that is no success";
        EXPECT_EQ(backend.CountFor("/crewers/registergame"), 0u);
    }
}

// Unlike 10705, which still leads to the badge report, 10702 ends the chain at registration.
TEST_F(WebCommsTest, RegistrationErrorsAreLoggedTwiceAndSendNothing) {
    WebComms::accessToken = "tok";
    backend.Set("/crewers/registergame", 200, R"({"code":10702})");
    engine::LogCapture log;
    WebComms::RegisterGame();
    ASSERT_TRUE(RunUntil([] { return WebComms::registerGameCode == 10702; }));
    EXPECT_EQ(log.Count("Database error"), 2);
    EXPECT_EQ(backend.CountFor("/crewers/event"), 0u);
}

TEST_F(WebCommsTest, TheReplyLineNamesHashAndStatus) {
    backend.Set("/crewers/getprofile", 500, "oops");
    engine::LogCapture log;
    WebComms::GetProfile();
    ASSERT_TRUE(Settle(1));
    // Without this flag the test would pass when no such line was logged, since the checks inside
    // the loop would not run.
    bool found = false;
    for (const auto& line : log.Lines()) {
        if (line.text.rfind("OnAPICallFinishedCallback for: ", 0) == 0) {
            found = true;
            // After the prefix come ten characters of hash and the nine of `  SC: 500`, so the
            // hash must keep a fixed width.
            EXPECT_EQ(line.text.size(), std::string("OnAPICallFinishedCallback for: ").size() + 10 + 9);
            EXPECT_NE(line.text.find("  SC: 500"), std::string::npos) << line.text;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(log.Contains("Error for GetProfile: 500"));
}

// Code 10900 leads to a new profile request, which goes out with the token held before the
// refresh.
TEST_F(WebCommsTest, ARefreshAsksForTheProfileAgain) {
    WebComms::accessToken = "tok";
    WebComms::refreshToken = "ref";
    backend.Set("/crewers/refreshtoken", 200, R"({"code":10900,"data":{"accessToken":"other"}})");
    backend.Set("/crewers/getprofile", 200, R"({"code":10603})");
    engine::LogCapture log;
    WebComms::RequestRefreshToken();
    ASSERT_TRUE(RunUntil([] { return WebComms::getProfileCode == 10603; }));
    EXPECT_TRUE(log.Contains("Refresh Request"));
    EXPECT_EQ(WebComms::accessToken, "tok") << "no token is taken from a refresh reply";
    EXPECT_EQ(backend.Seen().back().body, R"({"accessToken": "tok"})");
    EXPECT_TRUE(log.Contains("Invalid access token"));

    backend.Set("/crewers/refreshtoken", 200, R"({"code":10903})");
    WebComms::RequestRefreshToken();
    // The code of a refused refresh is read from `eventCode`, the same field that event,
    // advertisement and certificate replies set.
    ASSERT_TRUE(RunUntil([] { return WebComms::eventCode == 10903; }));
    // The spelling is that of the message table for 10903 and differs from the text logged for
    // 10603 above; the search is for the exact text.
    EXPECT_TRUE(log.Contains("Ivalid access token"));
}

TEST_F(WebCommsTest, TwoAdvertisementCallsAreMatchedSeparately) {
    backend.Set("/crewers/getad", 200, R"({"code":12300,"data":{"adid":"Any","Text":"Dig more"}})");
    // `CurrentCrewer::zipCode` is not set in this test, so the code found by the location lookup
    // is what ends up in the request's `zip`.
    auto* lookup = engine::SceneObject::Create("Location")->AddComponent<GetZipCode>();
    lookup->zipCodeFromLocationServices = "90210";
    engine::LogCapture log;
    WebComms::SendGetAdRequest("First");
    WebComms::SendGetAdRequest("Second");
    ASSERT_TRUE(RunUntil([&] { return ads.replies.size() == 2; }));
    EXPECT_TRUE(log.Contains(R"(Ad Request: {"game": "zidadarivor.digtrainer","adid": "First","zip": "90210"})"));
    // The reply names the id "Any", which neither call asked for, and is still delivered, so
    // matching goes by request and not by `adid`.
    EXPECT_EQ(ads.replies[0]["Text"], "Dig more");
    EXPECT_EQ(WebComms::eventCode, 12300);
    // Both hashes have left the list: the same replies again are ignored.
    engine::Runtime::Simulate(0.5f);
    EXPECT_EQ(ads.replies.size(), 2u);
}

// With neither a profile code nor a location lookup, `zip` is sent as the text "-1" and is not
// left out.
TEST_F(WebCommsTest, AdvertisementsWithoutAPostalCodeSendUnknown) {
    WebComms::SendGetAdRequest("Menu");
    ASSERT_TRUE(Settle(1));
    EXPECT_EQ(ParseJson(backend.Seen()[0].body)["zip"], "-1");
}

TEST_F(WebCommsTest, ACertificateMailLogsTheReplyAndSignOutClearsThePlayer) {
    backend.Set("/crewers/sendcertificateemail", 200, R"({"code":12200,"message":"sent"})");
    engine::LogCapture log;
    WebComms::SendCertificateEmail("ana@example.com", "Ana", "C1");
    ASSERT_TRUE(RunUntil([] { return WebComms::eventCode == 12200; }));
    EXPECT_TRUE(log.Contains("Email Certificate Request"));
    EXPECT_TRUE(log.Contains(R"({"code":12200,"message":"sent"})"));

    WebComms::accessToken = "tok";
    CurrentCrewer::crid = "C1";
    CurrentCrewer::zipCodeLocServ = "123";
    // Signing out leaves the token absent but the player id empty; `LoggedIn()` treats both as
    // missing. The code from the location services is not part of the account and survives.
    WebComms::BasicLogout();
    EXPECT_FALSE(WebComms::accessToken.has_value());
    EXPECT_EQ(CurrentCrewer::crid, "");
    EXPECT_EQ(CurrentCrewer::zipCodeLocServ, "123");
    EXPECT_EQ(ads.logOuts, 1);
}

// Runs without the fixture because the table is filled by `Init` and needs no backend. Codes that
// are not listed, such as 12200 and 10703, get the fallback text.
TEST(APIErrorMessages, MessagesByCode) {
    APIErrorMessages::Init();
    EXPECT_EQ(APIErrorMessages::GetErrorMessage(10702), "Database error");
    EXPECT_EQ(APIErrorMessages::GetErrorMessage(10903), "Ivalid access token");
    EXPECT_EQ(APIErrorMessages::GetErrorMessage(10500), "Log in Successful");
    EXPECT_EQ(APIErrorMessages::GetErrorMessage(12200), "Unknown Error Code");
    EXPECT_EQ(APIErrorMessages::GetErrorMessage(10703), "Unknown Error Code");
    // After `UnInit` a code that was known a moment ago falls back too, so lookups belong between
    // the two calls.
    APIErrorMessages::UnInit();
    EXPECT_EQ(APIErrorMessages::GetErrorMessage(10500), "Unknown Error Code");
}

}  // namespace
}  // namespace Tarkel::Net
