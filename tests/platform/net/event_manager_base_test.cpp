/*
 * Checks how events and badges pass between game and backend. EventManagerBase builds the JSON
 * fragments that report events; for a reply, ParseEventReturnData hands new badges to
 * BadgeController, which fetches their pictures and queues them until they are confirmed as seen.
 * The hand-over tests sign in through CurrentCrewer::ParseUserData and watch the badge flags and
 * data.json of the anonymous player move to the new one. What ties these parts together is the
 * static CurrentCrewer::crid, the prefix of a player's preference keys and file name.
 */
#include "platform/net/event_manager_base.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "engine/render/texture.h"
#include "tests/platform/net/fake_backend.h"
#include "tests/platform/net/platform_test_fixture.h"

namespace Tarkel::Jobyard {
namespace {

using engine::PlayerPrefs;
using testing_support::FakeBackend;

// Encodes a picture of 2 x 2 RGBA pixels in memory: 4 pixels of 4 bytes fill the 16 byte array,
// and a row is 2 x 4 = 8 bytes, the last argument. The callback appends, so the data may arrive in
// several pieces.
std::string TinyPng() {
    const unsigned char pixels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 9};
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &png, 2, 2, 4, pixels, 8);
    return png;
}

class EventManagerBaseTest : public testing_support::PlatformTest {};

TEST_F(EventManagerBaseTest, TheBadgeFragmentReportsEachFlag) {
    // The result has no outer braces, because callers paste it into a larger JSON object. The
    // comparison is of exact text, so the uneven spacing counts too.
    EXPECT_EQ(EventManagerBase::BadgeEventFragment(),
              R"("events":[{"event":"bronzeBadgeChange","data": {"bronzeBadgeCompleted":false}},)"
              R"({"event":"silverBadgeChange","data": {"silverBadgeCompleted":false}},)"
              R"({"event":"goldBadgeChange","data": {"goldBadgeCompleted":false}}])");
    EventManagerBase::GiveBronzeBadge();
    EXPECT_EQ(PlayerPrefs::GetInt("bronzeBadge"), 1) << "nobody signed in: the bare tag";
    EXPECT_EQ(EventManagerBase::BadgeEventFragment(),
              R"("events":[{"event":"bronzeBadgeChange","data": {"bronzeBadgeCompleted":true}},)"
              R"({"event":"silverBadgeChange","data": {"silverBadgeCompleted":false}},)"
              R"({"event":"goldBadgeChange","data": {"goldBadgeCompleted":false}}])");
    // The fragment has been built twice by now, yet there is still one entry for each of the three
    // badges.
    EXPECT_EQ(EventManagerBase::eventVars.size(), 3u) << "registered once";

    // From here the keys start with "C9". The bronze badge given above sits under the bare
    // "bronzeBadge", so this player's own bronze flag still reads false.
    CurrentCrewer::crid = "C9";
    EventManagerBase::GiveGoldBadge();
    EXPECT_EQ(PlayerPrefs::GetInt("C9goldBadge"), 1);
    EXPECT_NE(EventManagerBase::BadgeEventFragment().find(R"({"bronzeBadgeCompleted":false})"), std::string::npos)
        << "a signed-in player reads their own flags";
}

TEST_F(EventManagerBaseTest, DataFragmentsKeepTheirSpacingAndLowerCaseValues) {
    // Values are pasted in as raw JSON: a string brings its own quotes, a number or boolean has
    // none. Lower-casing turns "True" into the valid JSON true and also changes "Dirt1" to
    // "dirt1", while event names and keys such as levelUpdate keep their capitals.
    EXPECT_EQ(EventManagerBase::DataEventFragment("NAME", {}), R"("events":[{ "event": "NAME", "data" : {}}])");
    EXPECT_EQ(
        EventManagerBase::DataEventFragment(
            "levelUpdate", {{"levelName", "\"Dirt1\""}, {"numberOfStars", "3"}, {"usedSimpleControls", "True"}}),
        R"("events":[{ "event": "levelUpdate", "data" : {"levelName": "dirt1","numberOfStars": 3,"usedSimpleControls": true}}])");
    EXPECT_EQ(EventManagerBase::DataEventFragment("starUpdate", {{"totalNumberOfStars", "12"}}),
              R"("events":[{ "event": "starUpdate", "data" : {"totalNumberOfStars": 12}}])");
}

TEST_F(EventManagerBaseTest, DataValuesAreLowerCasedBeyondAscii) {
    struct Case {
        const char* value;
        const char* sent;
    };
    // The mapping has to work on whole UTF-8 characters, not bytes. In the last case 0xC3 opens a
    // two-byte character but 0x28 cannot continue it, so both bytes pass through while the A and Z
    // around them are still lowered.
    for (const Case& c : {
             Case{"\"CIUDAD ÑANDÚ\"", "\"ciudad ñandú\""}, Case{"\"ÀÉÎÕÜ Ÿ Ł Ž\"", "\"àéîõü ÿ ł ž\""},
             Case{"\"ΓΕΩ ДОМ\"", "\"γεω дом\""}, Case{"\"× ß €\"", "\"× ß €\""},  // no capital to map
             Case{"\"A\xC3\x28Z\"", "\"a\xC3\x28z\""},                            // a broken sequence stays as it is
         }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EventManagerBase::DataEventFragment("levelUpdate", {{"levelName", c.value}}),
                  std::string(R"("events":[{ "event": "levelUpdate", "data" : {"levelName": )") + c.sent + "}}]");
    }
}

TEST_F(EventManagerBaseTest, AFirstSignInHandsTheBronzeBadgeAndProgressOver) {
    EventManagerBase::GiveBronzeBadge();
    ASSERT_TRUE(engine::TextFile::Write(folder / "data.json", "{\"levels\":[]}"));
    CurrentCrewer::ParseUserData(R"({"code":10600,"data":{"crid":"C1","email":"a@b.c"}})");
    EXPECT_EQ(PlayerPrefs::GetInt("C1bronzeBadge"), 1);
    // The default of -1 tells a flag that was written as 0 from one that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("C1silverBadge", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("bronzeBadge"), 0);
    EXPECT_FALSE(engine::TextFile::Exists(folder / "data.json"));
    EXPECT_EQ(engine::TextFile::Read(folder / "C1data.json"), "{\"levels\":[]}");
    EXPECT_FALSE(CurrentCrewer::FirstLogin());

    // The same player again: nothing more is claimed.
    EventManagerBase::GiveBronzeBadge();
    // Clearing the id makes the game anonymous again, while the preferences and the file of C1
    // remain. The new anonymous flag and data.json must then survive the second sign-in, since a
    // player takes over anonymous progress once.
    CurrentCrewer::crid.reset();
    PlayerPrefs::SetInt("bronzeBadge", 1);
    ASSERT_TRUE(engine::TextFile::Write(folder / "data.json", "new"));
    CurrentCrewer::ParseUserData(R"({"data":{"crid":"C1"}})");
    EXPECT_EQ(PlayerPrefs::GetInt("bronzeBadge"), 1);
    EXPECT_EQ(engine::TextFile::Read(folder / "data.json"), "new");
}

TEST_F(EventManagerBaseTest, AHandOverNeverOverwritesOrLosesProgress) {
    ASSERT_TRUE(engine::TextFile::Write(folder / "data.json", "anonymous"));
    ASSERT_TRUE(engine::TextFile::Write(folder / "C2data.json", "theirs"));
    engine::LogCapture log;
    CurrentCrewer::ParseUserData(R"({"data":{"crid":"C2"}})");
    EXPECT_EQ(engine::TextFile::Read(folder / "data.json"), "anonymous");
    EXPECT_EQ(engine::TextFile::Read(folder / "C2data.json"), "theirs");
    // With both files present neither is touched, and a single warning is the one trace of the
    // skipped move.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);

    // A player id that would climb out of the data folder names no file.
    CurrentCrewer::ParseUserData(R"({"data":{"crid":"../../evil"}})");
    EXPECT_EQ(engine::TextFile::Read(folder / "data.json"), "anonymous");

    // With no progress at all the chain simply goes on.
    std::filesystem::remove(folder / "data.json");
    CurrentCrewer::ParseUserData(R"({"data":{"crid":"C3"}})");
    // A stored 0, not the default -1, shows that the badge flags were handed over although there
    // was no data.json to move.
    EXPECT_EQ(PlayerPrefs::GetInt("C3bronzeBadge", -1), 0);
}

TEST_F(EventManagerBaseTest, EventRepliesQueueBadgesWithTheirPictures) {
    FakeBackend backend;
    ASSERT_TRUE(backend.Start());
    backend.Set("/bronze.png", 200, TinyPng(), "image/png");
    backend.Set("/broken.png", 404, "missing", "text/plain");
    engine::TextureLibrary::Register("SilverBuiltIn", engine::Texture::Solid(1, 2, 3));
    engine::LogCapture log;
    // Three ways to get a picture: a download that works, a texture registered under the given
    // name, and a download that ends in 404. The reply is put together at run time because the
    // server's port is part of the addresses.
    const std::string reply = R"({"code":10800,"data":[)"
                              R"({"badge":{"title":"Bronze","description":"d","title_sp":"Bronce",)"
                              R"("description_sp":"d_sp","image":")" +
                              backend.Origin() +
                              R"(/bronze.png"}},)"
                              R"({"badge":{"title":"Silver","image":"SilverBuiltIn"}},)"
                              R"({"badge":{"title":"Broken","image":")" +
                              backend.Origin() + R"(/broken.png"}}]})";
    EventManagerBase::ParseEventReturnData(reply);
    EXPECT_TRUE(log.Contains("Badge Data:" + reply));
    EXPECT_TRUE(EventManagerBase::GetShouldShowBadges());
    EXPECT_FALSE(EventManagerBase::GetShouldShowBadges()) << "reading clears the flag";
    // Downloads finish over several frames. The badge whose picture fails is counted as well: it
    // joins the queue with a null image.
    ASSERT_TRUE(RunUntil([] { return BadgeController::instance->currentBadgesQueue.size() == 3; }));
    EXPECT_FALSE(BadgeController::loadingBadges);

    auto& queue = BadgeController::instance->currentBadgesQueue;
    EXPECT_EQ(queue[0]->title, "Silver") << "the built-in picture needs no download";
    ASSERT_NE(queue[0]->image, nullptr);
    std::shared_ptr<Badge> bronze;
    std::shared_ptr<Badge> broken;
    // The two downloads may finish in either order, so these badges are found by title and not by
    // position.
    for (const auto& badge : queue) {
        if (badge->title == "Bronze") bronze = badge;
        if (badge->title == "Broken") broken = badge;
    }
    ASSERT_TRUE(bronze && broken);
    ASSERT_NE(bronze->image, nullptr);
    EXPECT_EQ(bronze->image->width(), 2);
    EXPECT_EQ(bronze->title_sp, "Bronce");
    EXPECT_EQ(bronze->desc_sp, "d_sp");
    EXPECT_EQ(broken->image, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Problem downloading badge image: HTTP/1.1 404 Not Found"));
    EXPECT_TRUE(log.Contains("Loaded new badge: Bronze"));
    EXPECT_NE(engine::SceneObject::Find("BadgeControllerGhost"), nullptr);
    // The library is shared by the whole process, so the registered picture would otherwise still
    // be there for later tests.
    engine::TextureLibrary::Clear();
}

TEST_F(EventManagerBaseTest, RepliesWithoutBadgesChangeNothing) {
    // No text, text that is not JSON, no data member, an empty list, and an object where a list is
    // expected.
    for (const char* reply : {"", "not json", R"({"code":10800})", R"({"data":[]})", R"({"data":{}})"}) {
        EventManagerBase::ParseEventReturnData(reply);
    }
    EXPECT_FALSE(EventManagerBase::UIManagerShouldShowBadges);
    EXPECT_FALSE(BadgeController::CheckForQueuedBadges());
}

TEST_F(EventManagerBaseTest, TheQueueKeepsABadgeUntilItIsConfirmed) {
    engine::LogCapture log;
    EXPECT_EQ(BadgeController::GetLatestBadge(), nullptr);
    EXPECT_TRUE(log.Contains("Found no badges: "));
    BadgeController::AddNewBadge("One", "", "", "", "");
    BadgeController::AddNewBadge("Two", "", "", "", "");
    ASSERT_TRUE(BadgeController::CheckForQueuedBadges());
    const auto first = BadgeController::GetLatestBadge();
    // Reading does not remove: the same badge comes back until ConfirmedViewedBadge takes it out.
    // Despite the method's name it is the oldest one, as "One" was added before "Two".
    EXPECT_EQ(BadgeController::GetLatestBadge(), first);
    EXPECT_EQ(first->title, "One");
    EXPECT_TRUE(log.Contains("Found a badge: One"));
    BadgeController::ConfirmedViewedBadge(first);
    EXPECT_EQ(BadgeController::GetLatestBadge()->title, "Two");
    BadgeController::ConfirmedViewedBadge(first);  // no longer queued: nothing happens
    EXPECT_EQ(BadgeController::instance->currentBadgesQueue.size(), 1u);
}

}  // namespace
}  // namespace Tarkel::Jobyard
