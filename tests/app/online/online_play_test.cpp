// The game against the platform stand-in, end to end and headless: a new player is signed up on
// the devserver and signs in through the main menu's real account panel (taps and typed keys
// through the input layer), the autopilot finishes Dirt1, and the result scene's reports arrive
// at the devserver. A second round is played with the devserver down: the reports wait in the
// request cache and arrive, once each, when it is back. A player who shares their attempts has
// them on the coordinator's page, which a real headless browser shows with its charts.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/groundbreaker-devserver/dev_database.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/io/text_file.h"
#include "engine/net/rgba_image.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "game/autopilot/autopilot.h"
#include "game/report/attempt_recorder.h"
#include "game/report/attempt_sharing.h"
#include "game/shell/data_controller.h"
#include "platform/ui/jy_sign_in_panel.h"
#include "tests/platform/net/dev_server_process.h"
#include "tests/platform/net/platform_test_fixture.h"
#include "tests/support/child_guard.h"
#include "tests/support/temp_folder.h"

namespace {

using Tarkel::Jobyard::UI::JYSignInPanel;
using Tarkel::Jobyard::UI::SignInState;
using namespace Tarkel::Net;

constexpr const char* kKey = "OnlinePlayKey000000000000000000000000000";
constexpr const char* kCrid = "CR-NEW";

class OnlinePlayTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        now = 0.0;
        engine::Clock::Set([this] { return now; });
        engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
        database = (serverFolder / "backend.sqlite").string();
        portFile = (serverFolder / "port").string();
        // Signing up happens on the platform, not in the game: the devserver's own command.
        ASSERT_EQ(server.Run({"add-account", "--db", database, "--email", "new.player@example.com", "--password-stdin",
                              "--first-name", "Nia", "--last-name", "Okafor", "--zip", "28013", "--crid", kCrid,
                              "--iterations", "1000"},
                             "spade & shovel 7\n"),
                  0)
            << server.Report();
        port = server.Serve(database, 0, kKey, portFile);
        ASSERT_GT(port, 0) << server.Report();
        AWSWrapper::rootUrl = "http://127.0.0.1:" + std::to_string(port);
        AWSWrapper::apiKey = kKey;
        AWSWrapper::isCache = true;  // as the game runs
        WebComms::SetKey(kKey);
    }

    void TearDown() override {
        engine::Clock::Set(nullptr);
        engine::HttpClient::Main().Reset();
        server.Stop();
        PlatformTest::TearDown();
    }

    // One frame of the game with its virtual clock; a little real time for the server's replies.
    void Frame() {
        now += 1.0 / 60;
        engine::Runtime::Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    bool FramesUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }

    // A finger down and up on the button's centre, as a player taps it.
    void Tap(const std::string& path) {
        engine::SceneObject* object = engine::SceneObject::Find(path);
        ASSERT_TRUE(object) << path;
        engine::Canvas::ForceUpdateCanvases();
        const auto corners = engine::RectTransform::Of(object)->GetWorldCorners();
        const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        engine::Input::QueueTouch(7, engine::TouchPhase::Began, centre);
        Frame();
        engine::Input::QueueTouch(7, engine::TouchPhase::Ended, centre);
        Frame();
    }

    void Type(const std::string& text) {
        engine::Input::QueueText(text);
        Frame();
    }

    // Plays Dirt1 with the autopilot to its result screen, then gives the reports time to go.
    void PlayDirt1() {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Dirt1"));
        ASSERT_TRUE(FramesUntil([] { return engine::SceneManager::GetActiveScene().name == "Dirt1Result"; }, 60 * 600));
        for (int i = 0; i < 120; ++i) Frame();
    }

    int Events(const char* event) {
        devserver::DevDatabase backend(database);
        return backend.CountEvents(devserver::DevDatabase::kDefaultGame, event);
    }
    int Badges() {
        devserver::DevDatabase backend(database);
        return backend.CountBadges(kCrid, devserver::DevDatabase::kDefaultGame);
    }

    double now = 0.0;
    testing_support::TempFolder serverFolder;
    testing_support::DevServerProcess server{GB_DEVSERVER_EXE};
    std::string database;
    std::string portFile;
    int port = 0;
};

TEST_F(OnlinePlayTest, SignInThroughThePanelThenResultsReachThePlatformOnceOnlineOrLater) {
    game::Autopilot::InstallForLevels(1);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("MainMenu"));
    Frame();
    // Three stars earned on this device before signing in: with Dirt1's three the player passes
    // five in total and earns the bronze badge.
    game::DataController* store = game::DataController::instance();
    ASSERT_TRUE(store);
    store->UpdateCurrentLevelData({.levelName = "Dirt2", .numberOfStars = 3, .playedOnce = true});
    ASSERT_TRUE(store->SaveGameData());

    auto* panel = engine::FindObjectOfType<JYSignInPanel>(true);
    ASSERT_TRUE(panel);
    engine::LogCapture log;
    for (int i = 0; i < 60; ++i) Frame();  // the scene fades in and the account button grows in
    Tap("AccountPanel/AccountButton/Face");
    for (int i = 0; i < 20; ++i) Frame();  // the panel fades in
    Type("new.player@example.com");
    Tap("AccountPanel/Window/SignIn/Password");
    Type("spade & shovel 7");
    Tap("AccountPanel/Window/SignIn/SignInButton/Face");
    ASSERT_TRUE(FramesUntil([&] { return panel->State() == SignInState::SignedIn; }, 600))
        << "error " << panel->ErrorKey() << " state " << static_cast<int>(panel->State()) << " email \""
        << (panel->emailField ? panel->emailField->Text() : "?") << "\" panel shown "
        << (panel->panel && panel->panel->showing) << "\n"
        << [&] {
               std::string all;
               for (const auto& line : log.Lines()) all += line.text + "\n";
               return all;
           }();
    EXPECT_EQ(Tarkel::Jobyard::CurrentCrewer::crid, kCrid);
    // The device's progress became the player's own file.
    EXPECT_TRUE(engine::TextFile::Exists(folder / (std::string(kCrid) + "data.json")));
    EXPECT_FALSE(engine::TextFile::Exists(folder / "data.json"));
    EXPECT_EQ(store->GetAllStars(), 3);

    PlayDirt1();
    ASSERT_TRUE(FramesUntil([&] { return Events("starUpdate") == 1 && Badges() == 1; }, 600));
    EXPECT_EQ(Events("levelUpdate"), 1);
    EXPECT_EQ(Events("bronzeBadgeChange"), 1);
    EXPECT_EQ(Badges(), 1) << "the bronze badge for six stars";

    // Offline: the second round's reports wait in the request cache, readable by the player only.
    engine::HttpClient::Main().Reset();
    server.Stop();
    PlayDirt1();
    const std::filesystem::path cache = folder / "request-cache.json";
    ASSERT_TRUE(FramesUntil([&] { return engine::TextFile::Read(cache).value_or("").size() > 0; }, 600));
    EXPECT_EQ(std::filesystem::status(cache).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (int i = 0; i < 300; ++i) Frame();
    ASSERT_EQ(server.Serve(database, port, kKey, portFile), port) << server.Report();
    ASSERT_TRUE(FramesUntil([&] { return engine::TextFile::Read(cache).value_or("?").empty(); }, 60 * 200));
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(Events("levelUpdate"), 2) << "the offline round's result arrives once";
    EXPECT_EQ(Events("starUpdate"), 2);
    EXPECT_EQ(Events("bronzeBadgeChange"), 2);

    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("spade & shovel"), std::string::npos) << line.text;
        if (WebComms::accessToken) {
            EXPECT_EQ(line.text.find(*WebComms::accessToken), std::string::npos) << line.text;
        }
    }
}

// The browser's picture of a page: a PNG of the window, or "" when no browser is installed. The
// browser runs under the guard with its output in `log`, and is stopped after two minutes.
std::string BrowserPicture(const std::string& url, const std::filesystem::path& picture,
                           const std::filesystem::path& log) {
    const char* browsers[] = {"/usr/bin/chromium", "/usr/bin/chromium-browser"};
    for (const char* browser : browsers) {
        if (!std::filesystem::exists(browser)) continue;
        const testing_support::ChildRun run =
            testing_support::RunGuarded(browser,
                                        {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                                         "--window-size=1280,1500", "--screenshot=" + picture.string(), url},
                                        log, 120);
        if (run.exitCode != 0) return "failed";
        return picture.string();
    }
    return "";
}

TEST_F(OnlinePlayTest, SharedAttemptsShowOnTheCoordinatorsPage) {
    game::Autopilot::InstallForLevels(1);
    game::AttemptRecorder::InstallForLevels();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("MainMenu"));
    auto* panel = engine::FindObjectOfType<JYSignInPanel>(true);
    ASSERT_TRUE(panel);
    for (int i = 0; i < 60; ++i) Frame();
    Tap("AccountPanel/AccountButton/Face");
    for (int i = 0; i < 20; ++i) Frame();
    Type("new.player@example.com");
    Tap("AccountPanel/Window/SignIn/Password");
    Type("spade & shovel 7");
    Tap("AccountPanel/Window/SignIn/SignInButton/Face");
    ASSERT_TRUE(FramesUntil([&] { return panel->State() == SignInState::SignedIn; }, 600));

    // Not shared until the player chooses to.
    EXPECT_FALSE(game::AttemptSharing::Enabled());
    PlayDirt1();
    ASSERT_TRUE(FramesUntil([&] { return Events("levelUpdate") == 1; }, 600));
    EXPECT_EQ(Events("attemptUpdate"), 0);

    game::AttemptSharing::SetEnabled(true);
    PlayDirt1();
    PlayDirt1();
    ASSERT_TRUE(FramesUntil([&] { return Events("attemptUpdate") == 2; }, 600));

    devserver::DevDatabase backend(database);
    const auto shared = backend.EventData(kCrid, devserver::DevDatabase::kDefaultGame, "attemptUpdate");
    ASSERT_EQ(shared.size(), 2u);
    const nlohmann::json first = nlohmann::json::parse(shared[0].first, nullptr, false);
    ASSERT_TRUE(first.is_object()) << shared[0].first;
    EXPECT_EQ(first.value("levelName", ""), "dirt1");
    EXPECT_EQ(first.value("cycles", 0), 8);
    EXPECT_EQ(first["cycleTimes"].size(), 8u);
    EXPECT_EQ(first.value("stars", 0), 3);

    // The coordinator's page in a real browser: the table and the charts are drawn.
    const std::string url =
        "http://127.0.0.1:" + std::to_string(port) + "/coordinator/attempts?email=new.player%40example.com&key=" + kKey;
    const std::filesystem::path file = serverFolder / "coordinator.png";
    const std::string picture = BrowserPicture(url, file, serverFolder / "browser.log");
    if (picture.empty()) GTEST_SKIP() << "no chromium to look at the page with";
    ASSERT_EQ(picture, file.string()) << testing_support::FileTail(serverFolder / "browser.log");
    if (const char* keep = std::getenv("GB_COORDINATOR_PICTURE"))
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
    const engine::ImageDecodeResult decoded = engine::DecodeImage(engine::TextFile::Read(file).value_or(""));
    ASSERT_TRUE(decoded.image) << decoded.error;
    const int width = decoded.image->width, height = decoded.image->height;
    const unsigned char* pixels = decoded.image->pixels.data();
    EXPECT_EQ(width, 1280);
    // Pixels of the page's colours: its background, the cycle bars and the curves' points.
    auto count = [&](int r, int g, int b) {
        int n = 0;
        for (int i = 0; i < width * height; ++i) {
            const unsigned char* p = pixels + 4 * i;
            if (std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12) ++n;
        }
        return n;
    };
    const int background = count(0x14, 0x22, 0x2F), bars = count(0x42, 0xA5, 0xF5), curves = count(0x4F, 0xC3, 0xF7);
    EXPECT_GT(background, width * height / 5);
    EXPECT_GT(bars, 8 * 300) << "eight cycle bars";
    EXPECT_GT(curves, 4 * 2 * 40) << "two points on each of four curves";
}

}  // namespace
