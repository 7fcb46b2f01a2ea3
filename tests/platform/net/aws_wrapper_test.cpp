/*
 * Sends calls through AWSWrapper to a fake server on the loopback, then checks what the server
 * saw, what the listeners received and what the cache file holds. The fixture starts the server,
 * points rootUrl at it and collects results; a test issues ApiCall and runs frames until a
 * condition holds. Cache tests switch isCache on before the first call, and those that need old
 * lines also write the file first, since a finished live call is what starts the replays. The
 * tests at the end need no server and check the written forms of requests, headers and status
 * lines.
 */
#include "platform/net/aws_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/text_file.h"
#include "platform/net/request_cache_file.h"
#include "tests/platform/net/fake_backend.h"
#include "tests/platform/net/platform_test_fixture.h"

namespace Tarkel::Net {
namespace {

using testing_support::FakeBackend;

// A port on 127.0.0.1 where nothing listens: calls there get no reply at all.
std::string ClosedOrigin() {
    // The probe really listens for a moment to obtain a usable port. Its origin is read while it
    // runs, and stopping it leaves an address that refuses connections.
    FakeBackend probe;
    EXPECT_TRUE(probe.Start());
    const std::string origin = probe.Origin();
    probe.Stop();
    return origin;
}

// The two fixed empty strings are the URL parameters and the GET override. Null headers mean that
// the caller supplies none; cached only marks the call as eligible, and isCache must be on as well
// for it to be written.
AWSRequestModel Post(std::string path, std::string payload = "", bool cached = false,
                     const HeaderMap* headers = nullptr) {
    return AWSRequestModel(std::move(path), "", headers, std::move(payload), "POST", cached, "");
}

class AWSWrapperTest : public testing_support::PlatformTest {
protected:
    // rootUrl can be set only once the server runs, as its origin includes the port. The listener
    // copies results in order of arrival, so results[0] is the first call to finish.
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(backend.Start());
        AWSWrapper::rootUrl = backend.Origin();
        AWSWrapper::onApiCallFinished.Add([this](const AWSResponseModel& r) { results.push_back(r); });
    }

    std::filesystem::path CachePath() const { return folder / "request-cache.json"; }

    FakeBackend backend;
    std::vector<AWSResponseModel> results;
};

TEST_F(AWSWrapperTest, TwoCallsInOneFrameGoOutOneAfterTheOther) {
    backend.Set("/first", 200, "{\"n\":1}");
    backend.Set("/second", 200, "{\"n\":2}");
    const std::string first = AWSWrapper::ApiCall(Post("/first"));
    const std::string second = AWSWrapper::ApiCall(Post("/second"));
    EXPECT_EQ(first.size(), 10u);
    EXPECT_EQ(second.size(), 10u);
    EXPECT_NE(first, second);
    // The first call leaves the queue at once, within ApiCall, so one entry remains rather than
    // two. That ApiCall also created the instance used here.
    EXPECT_EQ(AWSWrapper::instance->apiQueue.size(), 1u) << "the second waits in the queue";
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results[0].apiHash, first);
    EXPECT_EQ(results[0].apiResponse, "{\"n\":1}");
    EXPECT_EQ(results[1].apiHash, second);
    // The order of arrival alone would not prove that the calls were serial; a peak of one open
    // request does.
    EXPECT_EQ(backend.MaxInFlight(), 1);
    const auto seen = backend.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/first");
    EXPECT_EQ(seen[1].path, "/second");
    EXPECT_NE(engine::SceneObject::Find("AWSWrapperGhost"), nullptr);
}

TEST_F(AWSWrapperTest, HashesAreTenCharactersOfTheAlphabet) {
    for (int i = 0; i < 20; ++i) {
        const std::string hash = AWSWrapper::ApiCall(Post("/x"));
        ASSERT_EQ(hash.size(), 10u);
        // The cast is required because isalnum is undefined for negative values, which a plain
        // char can hold.
        for (char c : hash) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << hash;
    }
}

TEST_F(AWSWrapperTest, ACallLeavesTheGamesRandomNumbersAlone) {
    // Records the number that seed 9 yields first, then seeds again and makes a call. If the call
    // had drawn from the shared source, the next number would be a later one in the sequence.
    engine::Random::Seed(9);
    const uint64_t next = engine::Random::NextU64();
    engine::Random::Seed(9);
    const std::string first = AWSWrapper::ApiCall(Post("/x"));
    EXPECT_EQ(engine::Random::NextU64(), next) << "the call drew from the seeded source";
    // With the seed put back to the same point, an id taken from the seeded source would repeat; a
    // different one shows that ids come from elsewhere.
    engine::Random::Seed(9);
    EXPECT_NE(AWSWrapper::ApiCall(Post("/x")), first) << "ids still differ under the same seed";
}

TEST_F(AWSWrapperTest, HeadersAndPayloadOfAPost) {
    // The caller's own x-api-key must win over the transport's. The lower-case content-type is
    // there to show that the default header is still added beside it.
    HeaderMap own;
    own.Set("x-api-key", "caller-key");
    own.Set("content-type", "text/plain");
    AWSRequestModel keyed = Post("/keyed", "", false, &own);
    AWSWrapper::ApiCall(keyed);
    AWSWrapper::ApiCall(Post("/plain", "{\"a\": 1}"));
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
    // The transport adds its default headers to a copy. Writing into the caller's map would leak
    // them into whatever the caller sends next.
    EXPECT_FALSE(own.ContainsKey("Content-Type")) << "the caller's map is never touched";

    const auto seen = backend.Seen();
    ASSERT_EQ(seen.size(), 2u);
    // An empty payload goes out as an empty JSON object, not as an empty body.
    EXPECT_EQ(seen[0].body, "{}");
    EXPECT_EQ(seen[0].Header("x-api-key"), "caller-key");
    EXPECT_EQ(seen[0].HeaderCount("x-api-key"), 1u);
    // Names compare case-sensitively, so "content-type" and "Content-Type" both go out.
    EXPECT_EQ(seen[0].HeaderCount("Content-Type"), 2u);
    EXPECT_EQ(seen[1].body, "{\"a\": 1}");
    EXPECT_EQ(seen[1].Header("x-api-key"), "transport-key");
    EXPECT_EQ(seen[1].Header("Content-Type"), "application/json");
}

TEST_F(AWSWrapperTest, AGetCarriesNeitherKeyNorContentTypeAndIsAlwaysLogged) {
    AWSWrapper::isLog = false;
    engine::LogCapture log;
    AWSRequestModel get("/maps", "?q=1", nullptr, "", "GET", false, "");
    AWSWrapper::ApiCall(get);
    ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));
    const auto seen = backend.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].HeaderCount("x-api-key"), 0u);
    EXPECT_EQ(seen[0].HeaderCount("Content-Type"), 0u);
    // The URL is the root, the path and the parameters joined as they are, so the parameters must
    // bring their own question mark.
    EXPECT_TRUE(log.Contains("Basic Get at: " + backend.Origin() + "/maps?q=1"));
    EXPECT_EQ(log.Lines().size(), 1u) << "nothing else is logged while isLog is off";
}

TEST_F(AWSWrapperTest, TheGetOverrideReplacesTheWholeUrl) {
    // The override is a complete address: neither rootUrl nor "/ignored" may show up in the
    // request.
    AWSRequestModel get("/ignored", "", nullptr, "", "GET", false, backend.Origin() + "/elsewhere");
    AWSWrapper::ApiCall(get);
    ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));
    EXPECT_EQ(backend.Seen().at(0).path, "/elsewhere");
}

TEST_F(AWSWrapperTest, AnErrorStatusIsAReplyAndResetsTheRetryDelay) {
    backend.Set("/broken", 500, "{\"message\":\"down\"}");
    engine::LogCapture log;
    const std::string hash = AWSWrapper::ApiCall(Post("/broken"));
    // Set after ApiCall, because the instance exists only from then on. Starting from 16 makes the
    // drop back to 1 visible.
    AWSWrapper::instance->currentRetryTime = 16;
    ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));
    // A 500 proves that the server was reached, so it counts as a reply, with body and headers
    // passed on, and must not look like a timeout.
    EXPECT_FALSE(results[0].isTimeout);
    EXPECT_FALSE(results[0].isCached);
    EXPECT_EQ(results[0].apiResponse, "{\"message\":\"down\"}");
    EXPECT_EQ(results[0].GetStatusCode(), 500);
    ASSERT_TRUE(results[0].apiHeader.has_value());
    // The whole status line is stored under the STATUS key, and GetStatusCode takes the number
    // from there.
    EXPECT_EQ(results[0].apiHeader->at("STATUS"), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(AWSWrapper::instance->currentRetryTime, 1);
    EXPECT_TRUE(log.Contains("AWSWrapper: API call started with hash " + hash + " to " + backend.Origin() + "/broken"));
    EXPECT_TRUE(log.Contains("AWSWrapper: API call made with hash " + hash + " successful"));
}

TEST_F(AWSWrapperTest, NoReplyAtAllIsATimeoutResult) {
    AWSWrapper::rootUrl = ClosedOrigin();
    engine::LogCapture log;
    const std::string hash = AWSWrapper::ApiCall(Post("/nobody"));
    ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));
    // isTimeout also covers a refused connection, where no time limit ran out. Only the log tells
    // the two apart: "is not through" here, "timed out" for the limit. With no headers the status
    // code is -1.
    EXPECT_TRUE(results[0].isTimeout);
    EXPECT_FALSE(results[0].apiHeader.has_value());
    EXPECT_EQ(results[0].apiResponse, "");
    EXPECT_EQ(results[0].GetStatusCode(), -1);
    EXPECT_TRUE(log.Contains("AWSWrapper: API call with hash " + hash + " is not through"));
}

TEST_F(AWSWrapperTest, TheTimeOutCountsScaledFrameTimeAndStopsWhilePaused) {
    // The last argument makes the server hold its reply, so only the time limit can end this call.
    backend.Set("/slow", 200, "{}", "application/json", true);
    engine::LogCapture log;
    const std::string hash = AWSWrapper::ApiCall(Post("/slow"));
    engine::Time::timeScale = 0;
    // More than twice the limit passes in unscaled frames; a timer on real or unscaled time would
    // fire here.
    for (int frame = 0; frame < 4000; ++frame) engine::Runtime::Step(1.0f / 60);  // 66 s, paused
    EXPECT_TRUE(results.empty());
    engine::Time::timeScale = 1;
    // Starts counting from zero game seconds. Nothing may happen by 29 s and the result must be
    // there by 31 s, which brackets the limit without depending on an exact frame.
    for (int frame = 0; frame < 29 * 60; ++frame) engine::Runtime::Step(1.0f / 60);
    EXPECT_TRUE(results.empty()) << "29 s of game time have passed";
    for (int frame = 0; frame < 2 * 60; ++frame) engine::Runtime::Step(1.0f / 60);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].isTimeout);
    EXPECT_EQ(results[0].apiResponse, "");
    EXPECT_TRUE(log.Contains("AWSWrapper: API call with hash " + hash + " timed out"));
    EXPECT_EQ(engine::HttpClient::Main().InFlightCount(), 0u) << "the abandoned request is let go";
}

TEST_F(AWSWrapperTest, WithTheCacheOffNothingIsWrittenOrCreated) {
    AWSWrapper::rootUrl = ClosedOrigin();
    // The call is marked as cached and it fails, so the switch being off is the only reason that
    // nothing is stored.
    AWSWrapper::ApiCall(Post("/crewers/event", "{\"a\": 1}", true));
    ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));
    // Leaves time for a replay routine to show itself, as the shortest delay is one second.
    engine::Runtime::Simulate(5);
    EXPECT_FALSE(std::filesystem::exists(CachePath()));
    EXPECT_TRUE(folder.Entries().empty() || std::find(folder.Entries().begin(), folder.Entries().end(),
                                                      "request-cache.json") == folder.Entries().end());
}

TEST_F(AWSWrapperTest, ACachedCallThatFailsIsWrittenWithoutTheKey) {
    AWSWrapper::isCache = true;
    AWSWrapper::rootUrl = ClosedOrigin();
    const std::string hash = AWSWrapper::ApiCall(Post("/crewers/event", "{\"a\": 1}", true));
    AWSWrapper::ApiCall(Post("/crewers/other", "{\"b\": 2}", false));  // not eligible
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
    // The replay has taken the line out again by now and failed; it goes back to the end.
    ASSERT_TRUE(RunUntil([&] { return AWSWrapper::instance->currentRetryTime == 4; }, 2000, 0.05f));
    const std::string text = engine::TextFile::Read(CachePath()).value_or("");
    const auto taken = RequestCacheText::TakeFirst(text);
    ASSERT_TRUE(taken.request);
    // Nothing may follow the first record: the second call was not eligible, and a line that goes
    // back must not leave a copy behind.
    EXPECT_TRUE(taken.rest.empty());
    EXPECT_EQ(taken.request->apiUrl, "/crewers/event");
    EXPECT_EQ(taken.request->shadowHash, hash);
    // Both the value and the header name must be absent from the file; the key is added again when
    // the line is replayed.
    EXPECT_EQ(text.find("transport-key"), std::string::npos);
    EXPECT_EQ(text.find("x-api-key"), std::string::npos);
    // Records are appended, so a missing final newline would join the next one to this line.
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(AWSWrapperTest, CachedLinesReplayOldestFirstOnePerDelay) {
    AWSWrapper::isCache = true;
    std::string lines;
    for (const char* path : {"/one", "/two", "/three"}) {
        AWSRequestModel request = Post(path, "", true);
        // path + 1 skips the slash, so "/one" gets the hash "hone".
        request.shadowHash = std::string("h") + (path + 1);
        // Line already ends with a newline, so the extra one leaves a blank line that the reader
        // must skip without treating it as a record.
        lines += RequestCacheText::Line(request, "x-api-key") + "\n";  // an empty line between
    }
    ASSERT_TRUE(engine::TextFile::Write(CachePath(), lines));

    engine::LogCapture log;
    AWSWrapper::ApiCall(Post("/live"));
    ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));
    // When each replay reached the server, and when the reply before it had been taken in.
    double ready = engine::Time::time;
    std::vector<double> waits;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The live call is already in Seen, hence the + 1: the second request seen gives the
            // first wait. This test comes before the log check so that a replay is measured from
            // the reply before it, not from its own.
            if (backend.Seen().size() > waits.size() + 1) waits.push_back(engine::Time::time - ready);
            const auto& logged = log.Lines();
            if (std::any_of(logged.begin(), logged.end(), [](const engine::LogLine& line) {
                    return line.text.find("made successful") != std::string::npos;
                })) {
                ready = engine::Time::time;
                // Cleared so that the same success line does not move the starting time again on
                // the next frame.
                log.Clear();
            }
            return waits.size() == 3;
        },
        4000, 0.05f, std::chrono::milliseconds(3)));
    const auto seen = backend.Seen();
    EXPECT_EQ(seen[1].path, "/one");
    EXPECT_EQ(seen[2].path, "/two");
    EXPECT_EQ(seen[3].path, "/three");
    EXPECT_EQ(seen[1].Header("x-api-key"), "transport-key") << "the replay adds the key again";
    // Each success keeps the delay at its shortest: a second before each replay, never the
    // doubled two. The game clock runs on while a request crosses the loopback, so a loaded
    // machine only adds to the second.
    for (double wait : waits) {
        // The lower bound leaves room for one frame of 0.05 s; the upper one stays below the two
        // seconds that a doubled delay would give.
        EXPECT_GE(wait, 0.95);
        EXPECT_LT(wait, 1.9);
    }
    ASSERT_TRUE(RunUntil([&] { return !engine::RoutineScheduler::IsRunning(AWSWrapper::instance->cacheRoutine); }));
    // The "?" stands in for an unreadable file, so this demands a file that exists and is empty.
    // The routine must have ended by then, with nothing left to replay.
    EXPECT_EQ(engine::TextFile::Read(CachePath()).value_or("?"), "");
    EXPECT_EQ(results.size(), 1u) << "replies to replays never reach the listeners";
}

TEST_F(AWSWrapperTest, FailedReplaysRotateAndTheDelayDoublesUpTo64Seconds) {
    AWSWrapper::isCache = true;
    AWSWrapper::rootUrl = ClosedOrigin();
    std::string lines;
    for (const char* hash : {"A", "B", "C"}) {
        AWSRequestModel request = Post("/cached", "", true);
        request.shadowHash = hash;
        lines += RequestCacheText::Line(request, "x-api-key");
    }
    ASSERT_TRUE(engine::TextFile::Write(CachePath(), lines));
    AWSWrapper::ApiCall(Post("/live"));
    ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));

    // Lists the hashes from front to back by taking records off a copy of the text, leaving the
    // file as it is.
    auto order = [&] {
        std::string text = engine::TextFile::Read(CachePath()).value_or("");
        std::string hashes;
        while (true) {
            auto taken = RequestCacheText::TakeFirst(text);
            if (!taken.request) break;
            hashes += taken.request->shadowHash;
            text = taken.rest;
        }
        return hashes;
    };
    // From ABC, A is tried first, fails and goes to the back: BCA, and the delay of 1 becomes 2.
    // Then B fails: CAB, and 4. After three failures the order is ABC again, while the delay keeps
    // doubling until it stays at 64. The eight attempts fall at about 1, 3, 7, 15, 31, 63, 127 and
    // 191 seconds.
    const float expectedDelays[] = {2, 4, 8, 16, 32, 64, 64, 64};
    const char* expectedOrders[] = {"BCA", "CAB", "ABC", "BCA", "CAB", "ABC", "BCA", "CAB"};
    float waited = 1;  // a finished live call starts the replays at the shortest delay
    double last = engine::Time::time;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The order matches only once the failed line has been written back, so this waits for the
        // end of an attempt, not its start.
        ASSERT_TRUE(
            RunUntil([&] { return order() == expectedOrders[attempt]; }, 2000, 0.1f, std::chrono::milliseconds(1)))
            << "attempt " << attempt << " left " << order();
        EXPECT_EQ(AWSWrapper::instance->currentRetryTime, expectedDelays[attempt]);
        EXPECT_NEAR(engine::Time::time - last, waited, 0.35) << "attempt " << attempt;
        last = engine::Time::time;
        // The delay set by this failure is the wait before the next attempt, so it is compared one
        // round later.
        waited = expectedDelays[attempt];
    }
}

TEST_F(AWSWrapperTest, ADamagedCacheLineIsKeptAsideWithAWarning) {
    AWSWrapper::isCache = true;
    AWSRequestModel good = Post("/good", "", true);
    // The damaged line comes first, so "/good" can only be sent if the replay gets past it.
    ASSERT_TRUE(engine::TextFile::Write(CachePath(), "{not json\n" + RequestCacheText::Line(good, "x-api-key")));
    engine::LogCapture log;
    AWSWrapper::ApiCall(Post("/live"));
    ASSERT_TRUE(RunUntil([&] { return backend.CountFor("/good") == 1; }, 2000, 0.05f));
    const std::filesystem::path aside = folder / "request-cache-set-aside.json";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "AWSWrapper: moved 1 line(s) of the request cache that are no request for this "
                             "backend to " +
                                 aside.string()));
    EXPECT_EQ(engine::TextFile::Read(aside).value_or(""), "{not json\n") << "the damaged line is kept, not deleted";
    // The main file must end up empty: the damaged line has moved to the other file and the good
    // one was delivered.
    ASSERT_TRUE(RunUntil([&] { return engine::TextFile::Read(CachePath()).value_or("?").empty(); }, 2000, 0.05f));
}

TEST_F(AWSWrapperTest, CachedCallsAreReplayedOnlyToTheBackend) {
    // The backend's origin is http://127.0.0.1:PORT; each path below would send the call (with the
    // API key) somewhere else once joined to it. "localhost" stands for another host: a separate
    // server listens there, and must see nothing.
    FakeBackend elsewhere;
    ASSERT_TRUE(elsewhere.Start());
    // Takes the digits after the last colon, since the origin also has one after "http".
    const std::string otherPort = elsewhere.Origin().substr(elsewhere.Origin().rfind(':') + 1);
    AWSWrapper::isCache = true;
    std::string lines;
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {"@localhost:" + otherPort + "/steal", ""},     {"", "@localhost:" + otherPort + "/steal"},
        {"//localhost:" + otherPort + "/steal", ""},    {".localhost:" + otherPort + "/steal", ""},
        {"/x\\@localhost:" + otherPort + "/steal", ""}, {"https://localhost:" + otherPort + "/steal", ""},
    };
    for (const auto& [url, parameters] : hostile) {
        AWSRequestModel request(url, parameters, nullptr, "", "POST", true, "");
        lines += RequestCacheText::Line(request, "x-api-key");
    }
    // Placed last, so by the time "/good" arrives the six records before it have already been
    // dealt with.
    lines += RequestCacheText::Line(Post("/good", "", true), "x-api-key");
    ASSERT_TRUE(engine::TextFile::Write(CachePath(), lines));
    AWSWrapper::ApiCall(Post("/live"));
    ASSERT_TRUE(RunUntil([&] { return backend.CountFor("/good") == 1; }, 2000, 0.05f));
    // Several more delays pass, so a late replay of a refused record would still be noticed.
    engine::Runtime::Simulate(3, 0.05f);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(elsewhere.Seen().empty()) << elsewhere.Seen().front().target;
    EXPECT_EQ(backend.Seen().size(), 2u) << "only the live call and /good";
    const std::string aside = engine::TextFile::Read(folder / "request-cache-set-aside.json").value_or("");
    // One record is one line, so six newlines mean that the six refused records were kept.
    EXPECT_EQ(std::count(aside.begin(), aside.end(), '\n'), static_cast<long>(hostile.size()))
        << "the refused records are kept aside";
    elsewhere.Stop();
}

TEST_F(AWSWrapperTest, TheTransportGoesWithItsSceneAndIsMadeAgain) {
    engine::SceneManager::SetBuildList({"A", "B"});
    // A builder that accepts any name without creating objects, which is enough to switch between
    // two empty scenes.
    engine::SceneManager::SetSceneBuilder([](const std::string&) { return true; });
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("A"));
    backend.Set("/held", 200, "{}", "application/json", true);
    // The held call stays in flight and the next one waits behind it, so the scene change meets
    // both kinds of unfinished call.
    AWSWrapper::ApiCall(Post("/held"));
    AWSWrapper::ApiCall(Post("/queued"));
    engine::Runtime::Step(1.0f / 60);
    // A value other than the starting one, to show below that the new instance does not inherit
    // it.
    AWSWrapper::instance->currentRetryTime = 32;
    // Index 1 is "B" in the build list. The change is carried out during the following Step, after
    // which the handle to the old instance is false.
    engine::SceneManager::LoadScene(1);
    engine::Runtime::Step(1.0f / 60);
    EXPECT_FALSE(AWSWrapper::instance);
    // Lets the late reply go out after its transport is gone; it must neither reach a listener nor
    // start the queued call.
    backend.Release();
    engine::Runtime::Simulate(1);
    EXPECT_TRUE(results.empty()) << "no result for calls lost with the scene";
    EXPECT_EQ(backend.CountFor("/queued"), 0u);

    // The call creates a new transport with the shortest delay. The listener belongs to the class,
    // not the instance, so the one from SetUp still receives this result.
    AWSWrapper::ApiCall(Post("/again"));
    EXPECT_EQ(AWSWrapper::instance->currentRetryTime, 1);
    ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));
}

TEST(AWSRequestModel, CacheLineFormat) {
    HeaderMap headers;
    headers.Set("content-type", "application/json");
    headers.Set("x-api-key", "secret");
    AWSRequestModel request("/crewers/event", "", &headers, "{\"a\": \"b\"}", "POST", true, "");
    request.shadowHash = "abc";
    // The named header is left out twice, from apiHeader and from apiHeaderShadow. The shadow is
    // JSON stored as a string, which is why its quotes are escaped.
    EXPECT_EQ(RequestCacheText::Line(request, "x-api-key"),
              R"({"apiUrl":"/crewers/event","apiParameters":"","apiHeader":{"keys":["content-type"],)"
              R"("vals":["application/json"]},"apiPayload":"{\"a\": \"b\"}","apiMethod":"POST",)"
              R"("isCached":true,"apiHeaderShadow":"{\"keys\":[\"content-type\"],\"vals\":[\"application/json\"]}",)"
              R"("shadowHash":"abc","basicGETOverrideURL":""})"
              "\n");
    const auto back = AWSRequestModel::FromJson(request.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->apiHeader.dict, request.apiHeader.dict);
    EXPECT_EQ(back->apiPayload, request.apiPayload);
    EXPECT_TRUE(back->isCached);
}

TEST(AWSRequestModel, TheShadowRebuildsTheHeadersAndBadRecordsAreRefused) {
    const auto read = AWSRequestModel::FromJson(R"({"apiUrl":"/x","apiHeader":{"keys":["a"],"vals":["1"]},)"
                                                R"("apiHeaderShadow":"{\"keys\":[\"b\",\"c\"],\"vals\":[\"2\"]}"})");
    ASSERT_TRUE(read);
    // When both are present, the shadow replaces apiHeader entirely instead of being merged with
    // it: "a" is gone and "b" takes the first value.
    EXPECT_FALSE(read->apiHeader.dict.ContainsKey("a"));
    ASSERT_NE(read->apiHeader.dict.Find("b"), nullptr);
    EXPECT_EQ(*read->apiHeader.dict.Find("b"), "2");
    EXPECT_FALSE(read->apiHeader.dict.ContainsKey("c")) << "pairs stop at the shorter list";
    // The record above shows that most fields may be missing, but apiUrl has to be there as a
    // string, and isCached, if given, must be a real boolean.
    for (const char* bad : {"", "[]", "{}", "null", R"({"apiUrl":5})", R"({"apiUrl":"/x","isCached":"yes"})"}) {
        EXPECT_FALSE(AWSRequestModel::FromJson(bad)) << bad;
    }
}

TEST(StatusCode, FirstThreeDigitsOfTheStatusLine) {
    struct Case {
        std::optional<ReplyHeaders> headers;
        int code;
    };
    // The digits of the HTTP version must not be taken for the code, with or without a minor
    // version. The key is matched by exact case, so "Status" gives -1, as do a line without a
    // code, empty headers and no headers.
    const Case cases[] = {
        {ReplyHeaders{{"STATUS", "HTTP/1.1 404 Not Found"}}, 404},
        {ReplyHeaders{{"STATUS", "HTTP/2 200"}}, 200},
        {ReplyHeaders{{"STATUS", "weird"}}, -1},
        {ReplyHeaders{{"Status", "HTTP/1.1 200 OK"}}, -1},
        {ReplyHeaders{}, -1},
        {std::nullopt, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(GetStatusCode(c.headers), c.code);
}

TEST(SerializableDictionay, KeepsInsertionOrderThroughItsWrittenForm) {
    HeaderMap map;
    map.Set("z", "1");
    map.Set("a", "2");
    // Setting a known key changes its value but keeps its place, so "z" stays in front of "a" and
    // now holds "3".
    map.Set("z", "3");
    SerializableDictionay<std::string, std::string> copy(map);
    EXPECT_EQ(copy.keys, (std::vector<std::string>{"z", "a"}));
    EXPECT_EQ(copy.vals, (std::vector<std::string>{"3", "2"}));
    copy.dict.Set("m", "4");
    // keys and vals are the written form of dict, so a change to dict needs this call before it is
    // sure to show in them; the new key goes to the end.
    copy.OnBeforeSerialize();
    EXPECT_EQ(copy.keys.back(), "m");
}

}  // namespace
}  // namespace Tarkel::Net
