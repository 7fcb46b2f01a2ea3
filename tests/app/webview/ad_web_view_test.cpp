// The job screen's ad and the in-app web view as a player meets them, in a real window on a
// virtual display this test starts (Xvfb): the banner shows the picture downloaded from the
// devserver, a tap opens the ad window with the second picture, the sponsor button opens the
// devserver's sponsor page in groundbreaker-webview laid over the game below the panel's title
// bar, and the close button takes it away. The game's own frames are read back from OpenGL; the
// web view, a window of another program, is read from the display itself. Pictures of each step
// are kept in the build tree's tests/app/webview/screenshots. Every program the test starts
// (Xvfb, the devserver, the web view and WebKit's page processes) runs under the guard of
// child_guard.h, so none outlives the test or holds CTest's output open, however it ends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stb/stb_image_write.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/game_window.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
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
#include "tests/support/child_guard.h"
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
    // Mean brightness (0 to 255) of the pixels in [x0, x1) x [y0, y1).
    double Brightness(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        int total = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x, ++total) {
                const Rgb p = At(x, y);
                sum += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            }
        }
        return total ? sum / total : 0.0;
    }
    bool Save(const std::filesystem::path& path) const {
        return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
    }
};

constexpr Rgb kAdSky{120, 200, 245};   // the devserver's ad pictures
constexpr Rgb kSponsor{224, 18, 124};  // the devserver's sponsor page, #E0127C
constexpr Rgb kTitleBar{34, 49, 63};   // the web view panel's title bar, #22313F

// Deadlines, generous for a loaded two-core machine; each well below the test's own deadline,
// which is below CTest's TIMEOUT for it (tests/app/webview/CMakeLists.txt).
constexpr double kStartSeconds = 60;     // the display, the devserver
constexpr double kDownloadSeconds = 60;  // an ad picture from the devserver
constexpr double kPageSeconds = 90;      // the web view starting and loading its page
constexpr double kDrawSeconds = 60;      // the page showing on the display
constexpr double kTestSeconds = 240;     // everything
constexpr double kCloseSeconds = 30;     // the web view and what it started ending

// True once something accepts connections on 127.0.0.1:port.
bool Listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

class AdWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(GB_WEBVIEW_EXE).empty())
            GTEST_SKIP() << "groundbreaker-webview is not built (no WebKitGTK 4.1, or GB_BUILD_WEBVIEW is off)";
        const std::string xvfbProgram = testing_support::FindProgram("Xvfb");
        if (xvfbProgram.empty()) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
        deadline.Start(kTestSeconds, [this] { return LogTails(); });
        std::string error;
        ASSERT_TRUE(watchdog.Start(&error)) << error;

        // A display of our own: Xvfb writes its number on the descriptor -displayfd names, once
        // it accepts connections.
        deadline.Step("starting Xvfb");
        int numberPipe[2];
        ASSERT_EQ(::pipe2(numberPipe, O_CLOEXEC), 0);
        const bool started =
            xvfb.Start(xvfbProgram, {"-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"},
                       logs / "xvfb.log", &watchdog, &error, numberPipe[1]);
        ::close(numberPipe[1]);
        const std::string number = started ? ReadDisplayNumber(numberPipe[0]) : std::string();
        ::close(numberPipe[0]);
        ASSERT_TRUE(started) << error;
        ASSERT_FALSE(number.empty()) << "Xvfb gave no display number within " << kStartSeconds << " s";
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

        deadline.Step("filling the devserver's database");
        database = (serverFolder / "backend.sqlite").string();
        ASSERT_TRUE(setup.Start(GB_DEVSERVER_EXE, {"add-demo-ads", "--db", database}, logs / "devserver-setup.log",
                                &watchdog, &error))
            << error;
        const std::optional<int> filled = setup.WaitExit(kStartSeconds);
        ASSERT_TRUE(filled) << "add-demo-ads did not end within " << kStartSeconds << " s";
        ASSERT_EQ(*filled, 0) << "add-demo-ads failed";

        deadline.Step("starting the devserver");
        const std::filesystem::path portFile = serverFolder / "port";
        ASSERT_TRUE(server.Start(
            GB_DEVSERVER_EXE,
            {"serve", "--db", database, "--port", "0", "--port-file", portFile.string(), "--api-key", kKey},
            logs / "devserver.log", &watchdog, &error))
            << error;
        port = WaitForPort(portFile);
        ASSERT_GT(port, 0) << "the devserver was not listening within " << kStartSeconds << " s";
        Net::AWSWrapper::rootUrl = "http://127.0.0.1:" + std::to_string(port);
        Net::AWSWrapper::apiKey = kKey;
        Net::WebComms::SetKey(kKey);
        // The game starts the web view through the guard, which becomes groundbreaker-webview.
        setenv("GB_WEB_VIEW_GUARD_LOG", (logs / "web-view.log").c_str(), 1);
        setenv("GB_WEB_VIEW_GUARD_PARENT", std::to_string(::getpid()).c_str(), 1);
        engine::WebViewProcess::SetProgram(GB_WEB_VIEW_GUARD_EXE);
        std::filesystem::create_directories(GB_SCREENSHOT_DIR);

        deadline.Step("opening the game's window");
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
        deadline.Step("closing down");
        if (Jobyard::WebViewController::instance) Jobyard::WebViewController::instance->CloseWebButton_OnClick();
        window.Close();
        engine::Runtime::Reset();
        engine::HttpClient::Main().Reset();
        engine::WebViewProcess::SetProgram("");
        engine::SetLoopbackOnly(false);
        // What the web view started and left behind, if anything.
        if (webViewGroup > 0) {
            EndGroup(webViewGroup);
            watchdog.Forget(webViewGroup);
        }
        setup.Stop();
        server.Stop();
        xvfb.Stop();
        watchdog.Stop();
        if (HasFailure()) std::cout << LogTails();
        deadline.Finish();
    }

    // The number Xvfb writes on its -displayfd descriptor, "" at the deadline or when it ended.
    std::string ReadDisplayNumber(int fd) {
        std::string text;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartSeconds);
        while (std::chrono::steady_clock::now() < until && xvfb.Running()) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            if (const std::size_t newline = text.find('\n'); newline != std::string::npos)
                return text.substr(0, newline);
        }
        return {};
    }

    // The port the devserver wrote once it is accepting connections on it; -1 at the deadline.
    int WaitForPort(const std::filesystem::path& portFile) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartSeconds);
        while (std::chrono::steady_clock::now() < until && server.Running()) {
            std::ifstream file(portFile);
            int bound = 0;
            if (file >> bound && bound > 0 && Listening(bound)) return bound;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // SIGTERM to a group, SIGKILL to whatever is left of it after a grace period.
    static void EndGroup(pid_t group) {
        if (testing_support::GroupMembers(group).empty()) return;
        ::kill(-group, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!testing_support::GroupMembers(group).empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(-group, SIGKILL);
    }

    // The last lines each program the test started wrote, for a failure's report.
    std::string LogTails() const {
        std::string text;
        for (const char* name : {"xvfb.log", "devserver-setup.log", "devserver.log", "web-view.log"}) {
            const std::string tail = testing_support::FileTail(logs / name, 40);
            text += "---- " + std::string(name) + " (last 40 lines) ----\n" + (tail.empty() ? "(empty)\n" : tail);
        }
        return text;
    }

    // One frame, and a little real time for the devserver and the web view. False (a failure)
    // when the window is gone.
    bool Frame(int pauseMs = 2) {
        if (!window.RunFrame()) {
            ADD_FAILURE() << "the game's window stopped running";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        return true;
    }
    bool Frames(int count, int pauseMs = 2) {
        for (int i = 0; i < count; ++i)
            if (!Frame(pauseMs)) return false;
        return true;
    }
    bool FramesUntil(const std::function<bool()>& done, double seconds, int pauseMs = 5) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until)
            if (!Frame(pauseMs)) return false;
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
        ASSERT_TRUE(Frame());
        engine::Input::QueueTouch(5, engine::TouchPhase::Ended, centre);
        ASSERT_TRUE(Frame());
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

    // The process the game started for the web view since `before` was taken: the guard, which
    // became groundbreaker-webview and leads the process group WebKit's page processes join.
    pid_t NewChild(const std::vector<pid_t>& before) {
        for (pid_t child : testing_support::ChildrenOfThisProcess())
            if (std::find(before.begin(), before.end(), child) == before.end()) return child;
        return -1;
    }

    // Declared first so that it outlives everything else the test owns.
    testing_support::TestDeadline deadline;
    testing_support::TempFolder logs;
    testing_support::ChildWatchdog watchdog;
    testing_support::GuardedChild xvfb{"Xvfb"};
    testing_support::GuardedChild setup{"devserver add-demo-ads"};
    testing_support::GuardedChild server{"devserver"};
    pid_t webViewGroup = -1;
    std::string displayName;
    testing_support::FreshDataFolder folder;
    testing_support::TempFolder serverFolder;
    std::string database;
    int port = 0;
    engine::GameWindow window;
};

TEST_F(AdWebViewTest, TheBannerOpensTheAdWindowAndItsSponsorPageInTheWebView) {
    const std::filesystem::path shots = GB_SCREENSHOT_DIR;
    engine::LogCapture log;

    // The banner fills with the downloaded picture.
    deadline.Step("the banner's picture");
    auto banner = [] {
        engine::SceneObject* slot = engine::SceneObject::Find("Canvas/AdBanner");
        return slot ? slot->GetComponent<Jobyard::BannerDynamicAd>() : nullptr;
    };
    ASSERT_TRUE(FramesUntil([&] { return banner() && banner()->loadedMainImage; }, kDownloadSeconds))
        << "the banner's picture did not arrive within " << kDownloadSeconds << " s";
    ASSERT_TRUE(Frames(10));
    const Picture slotShot = GameFrame();
    ASSERT_TRUE(slotShot.Save(shots / "ad-slot.png"));
    const Box slot = BoxOf("Canvas/AdBanner/Picture");
    EXPECT_GT(slotShot.Share(slot.x0, slot.y0, slot.x1, slot.y1, kAdSky), 0.3) << "the banner shows the ad's picture";

    // A tap opens the ad window with the second picture and the text.
    deadline.Step("the ad window");
    Tap("Canvas/AdBanner");
    Jobyard::UI::JYAdPopup* popup = nullptr;
    ASSERT_TRUE(FramesUntil(
        [&] {
            engine::SceneObject* adWindow = engine::SceneObject::Find("Ads/AdWindow");
            popup = adWindow ? adWindow->GetComponent<Jobyard::UI::JYAdPopup>() : nullptr;
            return popup && popup->Showing();
        },
        kDownloadSeconds))
        << "the ad window did not open";
    ASSERT_TRUE(FramesUntil([&] { return popup->zoomImage->runtimeTexture != nullptr; }, kDownloadSeconds))
        << "the ad window's picture did not arrive within " << kDownloadSeconds << " s";
    // Its opening animation settles.
    ASSERT_TRUE(Frames(30));
    EXPECT_EQ(popup->descLabel->text, "Diggers for hire: book a machine today");
    const Picture windowShot = GameFrame();
    ASSERT_TRUE(windowShot.Save(shots / "ad-window.png"));
    const Box picture = BoxOf("Ads/AdWindow/Frame/Picture");
    EXPECT_GT(windowShot.Share(picture.x0, picture.y0, picture.x1, picture.y1, kAdSky), 0.3);
    // The job screen on either side of the window is dimmed by the darkener (black at 160/255:
    // 37% of the light is left).
    const Box adWindow = BoxOf("Ads/AdWindow");
    for (const Box side : {Box{0, 0, adWindow.x0 - 8, 720}, Box{adWindow.x1 + 8, 0, 1280, 720}}) {
        const double before = slotShot.Brightness(side.x0, side.y0, side.x1, side.y1);
        const double dimmed = windowShot.Brightness(side.x0, side.y0, side.x1, side.y1);
        EXPECT_NEAR(dimmed / before, 0.373, 0.05) << "beside the window, from " << side.x0 << " to " << side.x1;
    }

    // The sponsor button opens the sponsor's page in the web view, below the title bar.
    deadline.Step("the web view loading the sponsor's page");
    const std::vector<pid_t> before = testing_support::ChildrenOfThisProcess();
    Tap("Ads/AdWindow/Visit/Face");
    Jobyard::WebViewController* web = Jobyard::WebViewController::instance.Get();
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->WebViewRunning()) << "the web view program did not start";
    webViewGroup = NewChild(before);
    ASSERT_GT(webViewGroup, 0) << "no new process for the web view";
    watchdog.Watch(webViewGroup);
    const std::string page = "http://127.0.0.1:" + std::to_string(port) + "/pages/sponsor";
    ASSERT_TRUE(FramesUntil([&] { return web->WebViewShown(); }, kPageSeconds, 10))
        << "no page load reported within " << kPageSeconds << " s";
    EXPECT_TRUE(log.Contains("CallOnLoaded[" + page + "]"));
    EXPECT_EQ(web->CurrentURL(), page);
    // The page draws a moment after its load is reported.
    deadline.Step("the sponsor's page showing");
    Picture screen;
    const auto drawn = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDrawSeconds);
    do {
        ASSERT_TRUE(Frames(10, 10));
        screen = Screen();
    } while (screen.Share(0, 200, 1280, 700, kSponsor) < 0.5 && std::chrono::steady_clock::now() < drawn);
    ASSERT_EQ(screen.width, 1280) << "the display could not be read";
    ASSERT_TRUE(screen.Save(shots / "web-view.png"));
    const int top = web->Margins().top;
    EXPECT_EQ(top, 72) << "the title bar is 72 pixels high in a 1280x720 window";
    EXPECT_GT(screen.Share(0, top + 4, 1280, 720, kSponsor), 0.6) << "the sponsor's page fills the panel";
    EXPECT_GT(screen.Share(0, 4, 600, top - 4, kTitleBar), 0.6) << "the game's title bar stays above the page";

    // The close button (the game's) ends the web view, and with it WebKit's page processes.
    deadline.Step("closing the web view");
    Tap("WebViewCanvas/SafeArea/WebViewPanel/Header/Close/Face");
    EXPECT_TRUE(web->Closed());
    EXPECT_FALSE(web->WebViewRunning());
    Picture after;
    const auto gone = std::chrono::steady_clock::now() + std::chrono::duration<double>(kCloseSeconds);
    do {
        ASSERT_TRUE(Frames(10, 5));
        after = Screen();
    } while (after.Share(0, top + 4, 1280, 720, kSponsor) >= 0.01 && std::chrono::steady_clock::now() < gone);
    ASSERT_TRUE(after.Save(shots / "web-view-closed.png"));
    EXPECT_LT(after.Share(0, top + 4, 1280, 720, kSponsor), 0.01) << "the page is gone";
    while (!testing_support::GroupMembers(webViewGroup).empty() && std::chrono::steady_clock::now() < gone)
        ASSERT_TRUE(Frames(10, 5));
    EXPECT_EQ(testing_support::GroupMembers(webViewGroup), std::vector<pid_t>{})
        << "processes of the web view are left " << kCloseSeconds << " s after its close";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

}  // namespace
