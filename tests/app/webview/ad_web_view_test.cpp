// The job screen's ad and the in-app web view as a player meets them, in a real window on a
// virtual display this test starts (Xvfb): the banner shows the picture downloaded from the
// devserver, a tap opens the ad window with the second picture, the sponsor button opens the
// devserver's sponsor page in groundbreaker-webview laid over the game below the panel's title
// bar, and the close button takes it away. The game's own frames are read back from OpenGL; the
// web view, a window of another program, is read from the display itself. Pictures of each step
// are kept in the build tree's tests/app/webview/screenshots.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/game_window.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/io/child_process.h"
#include "engine/io/content.h"
#include "engine/io/web_view_process.h"
#include "engine/net/http_client.h"
#include "engine/net/url_policy.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "platform/ui/banner_dynamic_ad.h"
#include "platform/ui/jy_ad_popup.h"
#include "platform/ui/web_view_controller.h"
#include "tests/app/webview/x_screen.h"
#include "tests/platform/net/dev_server_process.h"
#include "tests/support/data_folder.h"
#include "tests/support/platform_statics.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace Tarkel;

constexpr const char* kKey = "WebViewTestKey00000000000000000000000000";

struct Rgb {
    int r, g, b;
};

// A picture in screen pixels, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Rgb At(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Share of the pixels in [x0, x1) x [y0, y1) (rows from the top) within `tolerance` of `c`.
    double Share(int x0, int y0, int x1, int y1, Rgb c, int tolerance = 24) const {
        int near = 0, total = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x, ++total) {
                const Rgb p = At(x, y);
                if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                    std::abs(p.b - c.b) <= tolerance)
                    ++near;
            }
        }
        return total ? static_cast<double>(near) / total : 0.0;
    }
    bool Save(const std::filesystem::path& path) const {
        return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
    }
};

constexpr Rgb kAdSky{120, 200, 245};   // the devserver's ad pictures
constexpr Rgb kSponsor{224, 18, 124};  // the devserver's sponsor page, #E0127C
constexpr Rgb kTitleBar{34, 49, 63};   // the web view panel's title bar, #22313F

class AdWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // It starts a display, the devserver and a WebKit window of its own, and on a loaded
        // machine it has been seen to stall; it runs when asked for (GB_WEBVIEW_TEST=1).
        if (const char* wanted = std::getenv("GB_WEBVIEW_TEST"); !wanted || std::string(wanted) != "1")
            GTEST_SKIP() << "set GB_WEBVIEW_TEST=1 to run the windowed web view test";
        if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        // A display of our own: Xvfb writes its number on the descriptor -displayfd names.
        std::string error;
        ASSERT_TRUE(display.Start("/usr/bin/Xvfb",
                                  {"-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"},
                                  &error))
            << error;
        std::string number;
        for (int i = 0; i < 2000 && number.empty(); ++i) {
            for (const std::string& line : display.ReadLines())
                if (!line.empty()) number = line;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(number.empty()) << "Xvfb gave no display number";
        displayName = ":" + number;
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("WAYLAND_DISPLAY");

        engine::SetLoopbackOnly(true);
        engine::Runtime::Reset();
        testing_support::ResetPlatformStatics();
        engine::Content::Install();
        database = (serverFolder / "backend.sqlite").string();
        ASSERT_EQ(server.Run({"add-demo-ads", "--db", database}), 0);
        port = server.Serve(database, 0, kKey, (serverFolder / "port").string());
        ASSERT_GT(port, 0);
        Net::AWSWrapper::rootUrl = "http://127.0.0.1:" + std::to_string(port);
        Net::AWSWrapper::apiKey = kKey;
        Net::WebComms::SetKey(kKey);
        engine::WebViewProcess::SetProgram(GB_WEBVIEW_EXE);
        std::filesystem::create_directories(GB_SCREENSHOT_DIR);

        engine::WindowOptions options;
        options.width = 1280;
        options.height = 720;
        options.fixedStep = true;
        options.vsync = false;
        options.openAudio = false;
        ASSERT_TRUE(window.Open(options)) << "no OpenGL window on " << displayName;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TaskSelect"));
    }

    void TearDown() override {
        if (Jobyard::WebViewController::instance) Jobyard::WebViewController::instance->CloseWebButton_OnClick();
        window.Close();
        engine::Runtime::Reset();
        engine::HttpClient::Main().Reset();
        engine::WebViewProcess::SetProgram("");
        server.Stop();
        display.Stop();
        engine::SetLoopbackOnly(false);
    }

    // One frame, and a little real time for the devserver and the web view.
    void Frame(int pauseMs = 2) {
        ASSERT_TRUE(window.RunFrame());
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    bool FramesUntil(const std::function<bool()>& done, double seconds, int pauseMs = 5) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) Frame(pauseMs);
        return done();
    }

    // Screen rectangle (pixels, rows from the top) of a UI object.
    struct Box {
        int x0, y0, x1, y1;
    };
    Box BoxOf(const std::string& path) {
        engine::Canvas::ForceUpdateCanvases();
        engine::SceneObject* object = engine::SceneObject::Find(path);
        if (!object) return {0, 0, 0, 0};
        const auto c = engine::RectTransform::Of(object)->GetWorldCorners();
        const int h = window.pixelHeight();
        return {static_cast<int>(c[0].x), h - static_cast<int>(c[2].y), static_cast<int>(c[2].x),
                h - static_cast<int>(c[0].y)};
    }

    void Tap(const std::string& path) {
        engine::SceneObject* object = engine::SceneObject::Find(path);
        ASSERT_TRUE(object) << path;
        engine::Canvas::ForceUpdateCanvases();
        const auto c = engine::RectTransform::Of(object)->GetWorldCorners();
        const engine::Vector2 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        engine::Input::QueueTouch(5, engine::TouchPhase::Began, centre);
        Frame();
        engine::Input::QueueTouch(5, engine::TouchPhase::Ended, centre);
        Frame();
    }

    Picture GameFrame() {
        window.CaptureNextFrame();
        Frame();
        Picture p;
        p.width = window.capturedWidth();
        p.height = window.capturedHeight();
        p.rgba = window.capturedPixels();
        return p;
    }

    // What the display shows: the game's window and any window laid over it.
    Picture Screen() {
        Picture p;
        if (!testing_support::GrabXScreen(displayName, p.width, p.height, p.rgba)) p = Picture{};
        return p;
    }

    engine::ChildProcess display;
    std::string displayName;
    testing_support::FreshDataFolder folder;
    testing_support::TempFolder serverFolder;
    testing_support::DevServerProcess server{GB_DEVSERVER_EXE};
    std::string database;
    int port = 0;
    engine::GameWindow window;
};

TEST_F(AdWebViewTest, TheBannerOpensTheAdWindowAndItsSponsorPageInTheWebView) {
    const std::filesystem::path shots = GB_SCREENSHOT_DIR;
    engine::LogCapture log;

    // The banner fills with the downloaded picture.
    auto banner = [] {
        engine::SceneObject* slot = engine::SceneObject::Find("Canvas/AdBanner");
        return slot ? slot->GetComponent<Jobyard::BannerDynamicAd>() : nullptr;
    };
    ASSERT_TRUE(FramesUntil([&] { return banner() && banner()->loadedMainImage; }, 20));
    for (int i = 0; i < 10; ++i) Frame();
    const Picture slotShot = GameFrame();
    ASSERT_TRUE(slotShot.Save(shots / "ad-slot.png"));
    const Box slot = BoxOf("Canvas/AdBanner/Picture");
    EXPECT_GT(slotShot.Share(slot.x0, slot.y0, slot.x1, slot.y1, kAdSky), 0.3) << "the banner shows the ad's picture";

    // A tap opens the ad window with the second picture and the text.
    Tap("Canvas/AdBanner");
    for (int i = 0; i < 30; ++i) Frame();
    auto* popup = engine::SceneObject::Find("Ads/AdWindow")->GetComponent<Jobyard::UI::JYAdPopup>();
    ASSERT_TRUE(popup->Showing());
    ASSERT_TRUE(FramesUntil([&] { return popup->zoomImage->runtimeTexture != nullptr; }, 10));
    EXPECT_EQ(popup->descLabel->text, "Diggers for hire: book a machine today");
    const Picture windowShot = GameFrame();
    ASSERT_TRUE(windowShot.Save(shots / "ad-window.png"));
    const Box picture = BoxOf("Ads/AdWindow/Frame/Picture");
    EXPECT_GT(windowShot.Share(picture.x0, picture.y0, picture.x1, picture.y1, kAdSky), 0.3);

    // The sponsor button opens the sponsor's page in the web view, below the title bar.
    Tap("Ads/AdWindow/Visit/Face");
    Jobyard::WebViewController* web = Jobyard::WebViewController::instance.Get();
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->WebViewRunning()) << "the web view program did not start";
    const std::string page = "http://127.0.0.1:" + std::to_string(port) + "/pages/sponsor";
    ASSERT_TRUE(FramesUntil([&] { return web->WebViewShown(); }, 60, 10)) << "no page load reported";
    EXPECT_TRUE(log.Contains("CallOnLoaded[" + page + "]"));
    EXPECT_EQ(web->CurrentURL(), page);
    // The page draws a moment after its load is reported.
    Picture screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        for (int i = 0; i < 10; ++i) Frame(10);
        screen = Screen();
    } while (screen.Share(0, 200, 1280, 700, kSponsor) < 0.5 && std::chrono::steady_clock::now() < deadline);
    ASSERT_TRUE(screen.Save(shots / "web-view.png"));
    ASSERT_EQ(screen.width, 1280);
    const int top = web->Margins().top;
    EXPECT_EQ(top, 72) << "the title bar is 72 pixels high in a 1280x720 window";
    EXPECT_GT(screen.Share(0, top + 4, 1280, 720, kSponsor), 0.6) << "the sponsor's page fills the panel";
    EXPECT_GT(screen.Share(0, 4, 600, top - 4, kTitleBar), 0.6) << "the game's title bar stays above the page";

    // The close button (the game's) ends the web view.
    Tap("WebViewCanvas/SafeArea/WebViewPanel/Header/Close/Face");
    EXPECT_TRUE(web->Closed());
    EXPECT_FALSE(web->WebViewRunning());
    for (int i = 0; i < 30; ++i) Frame(5);
    const Picture after = Screen();
    ASSERT_TRUE(after.Save(shots / "web-view-closed.png"));
    EXPECT_LT(after.Share(0, top + 4, 1280, 720, kSponsor), 0.01) << "the page is gone";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

}  // namespace
