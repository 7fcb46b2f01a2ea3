// The helper-program seam: a child runs from an argument vector (no shell ever reads the
// arguments), talks in lines over its private sockets, and is stopped however it behaves. The web
// view's side of the protocol is checked against a stand-in program written here as a script.
#include "engine/io/child_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/log.h"
#include "engine/io/desktop.h"
#include "engine/io/web_view_process.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

std::vector<std::string> ReadUntil(ChildProcess& child, std::size_t count, double seconds = 10) {
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (std::string& l : child.ReadLines()) lines.push_back(std::move(l));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return lines;
}

}  // namespace

TEST(ChildProcessTest, ArgumentsReachTheChildUnchangedAndNoShellReadsThem) {
    const testing_support::TempFolder dir;
    const auto marker = dir / "made-by-a-shell";
    // Were these read by a shell, the first would run touch and the second would expand.
    const std::vector<std::string> arguments = {"a b; touch '" + marker.string() + "'", "$(id) `id` *", "-n"};
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.Start("/usr/bin/printf", {"%s\\n", arguments[0], arguments[1], arguments[2]}, &error)) << error;
    const std::vector<std::string> lines = ReadUntil(child, 3);
    EXPECT_EQ(lines, arguments);
    child.Stop();
    EXPECT_EQ(child.ExitStatus(), 0);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ChildProcessTest, LinesGoBothWaysAndOneLineIsOneCommand) {
    ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/cat", {}));
    EXPECT_TRUE(child.Send("geometry 1 2 3 4"));
    EXPECT_TRUE(child.Send("show"));
    // A line break or NUL inside a command would make two commands of one: refused.
    EXPECT_FALSE(child.Send("load http://a/\nquit"));
    EXPECT_FALSE(child.Send(std::string("show\0quit", 9)));
    EXPECT_EQ(ReadUntil(child, 2), (std::vector<std::string>{"geometry 1 2 3 4", "show"}));
    child.Stop();
    EXPECT_FALSE(child.Running());
    // Writing to a child that has gone fails instead of ending the game with SIGPIPE.
    EXPECT_FALSE(child.Send("show"));
}

TEST(ChildProcessTest, AnOverlongLineIsCutAndTheNextLineStillArrives) {
    ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/cat", {}));
    ASSERT_TRUE(child.Send(std::string(ChildProcess::kMaxLineBytes * 3, 'x')));
    ASSERT_TRUE(child.Send("after"));
    const std::vector<std::string> lines = ReadUntil(child, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), ChildProcess::kMaxLineBytes);
    EXPECT_EQ(lines[1], "after");
}

TEST(ChildProcessTest, AChildThatIgnoresItsInputIsStoppedAndAMissingProgramIsNotStarted) {
    ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sleep", {"60"}));
    EXPECT_TRUE(child.Running());
    const auto before = std::chrono::steady_clock::now();
    child.Stop(5.0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4)) << "SIGTERM ends sleep at once";
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(child.ExitStatus(), 128 + 15);

    std::string error;
    EXPECT_FALSE(child.Start("/no/such/program", {}, &error));
    EXPECT_NE(error.find("/no/such/program"), std::string::npos);
    // A name without a path is not looked up in PATH.
    EXPECT_FALSE(child.Start("cat", {}, &error));
}

TEST(DesktopTest, OnlyWebAddressesAreOpenedAndSecretsStayOutOfTheLog) {
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {
        {"https://jobyard.example/page", true},
        {"HTTP://127.0.0.1:8080/pages/sponsor?x=1", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/", false},
        {"https://", false},
        {"https://user:pass@example.com/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"mailto:crew@example.com", false},
    };
    std::vector<std::string> opened;
    Desktop::Install({.openUrl =
                          [&](const std::string& url) {
                              opened.push_back(url);
                              return true;
                          },
                      .windowOnScreen = {}});
    for (const Case& c : cases) {
        EXPECT_EQ(IsWebPageUrl(c.url), c.web) << c.url;
        EXPECT_EQ(Desktop::OpenInSystemBrowser(c.url), c.web) << c.url;
    }
    EXPECT_EQ(opened.size(), 2u);
    Desktop::Reset();
    EXPECT_FALSE(Desktop::OpenInSystemBrowser("https://jobyard.example/"));
    EXPECT_FALSE(Desktop::GameWindowOnScreen());

    EXPECT_EQ(UrlForLog("https://a.example/p?threeDigitZip=28013&crewerToken=s3cr3t#top"),
              "https://a.example/p?threeDigitZip=28013&crewerToken=hidden#top");
    EXPECT_EQ(UrlForLog("https://a.example/p?Token=x&accessToken=y&keep=z"),
              "https://a.example/p?Token=hidden&accessToken=hidden&keep=z");
    EXPECT_EQ(UrlForLog("https://a.example/p"), "https://a.example/p");
}

// A stand-in web view: reports its arguments, answers "ready", echoes what the game sends as the
// web view would report it, and fakes a load of whatever address it was given.
class WebViewProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        script = dir / "fake-webview";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "echo \"message argc=$# geometry=$2 third=$3 url=$4\"\n"
                                 "echo ready\n"
                                 "[ -n \"$4\" ] && echo \"loaded $4\"\n"
                                 "while read -r line; do\n"
                                 "  case \"$line\" in\n"
                                 "    quit) exit 0 ;;\n"
                                 "    'load '*) echo \"loaded ${line#load }\" ;;\n"
                                 "    *) echo \"message got $line\" ;;\n"
                                 "  esac\n"
                                 "done\n";
        ::chmod(script.c_str(), 0755);
        WebViewProcess::SetProgram(script.string());
        Desktop::Install({.openUrl = {}, .windowOnScreen = [this] { return window; }});
    }
    void TearDown() override {
        WebViewProcess::SetProgram("");
        Desktop::Reset();
    }

    std::vector<WebViewEvent> PollUntil(WebViewProcess& view, std::size_t count) {
        std::vector<WebViewEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
            for (WebViewEvent& e : view.Poll()) events.push_back(std::move(e));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return events;
    }

    testing_support::TempFolder dir;
    std::filesystem::path script;
    std::optional<ScreenRect> window = ScreenRect{100, 50, 1280, 720};
};

TEST_F(WebViewProcessTest, ThePageGoesAsOneArgumentBelowTheTitleBarAndFollowsTheWindow) {
    WebViewProcess view;
    const std::string url = "http://127.0.0.1:9/pages/sponsor?a=1&b=2";
    ASSERT_TRUE(view.Open(url, {.top = 72}, false));
    std::vector<WebViewEvent> events = PollUntil(view, 3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, WebViewEvent::Kind::Message);
    // --geometry X,Y,W,H -- URL: four arguments, the page whole as the last one.
    EXPECT_EQ(events[0].text, "argc=4 geometry=100,122,1280,648 third=-- url=" + url);
    EXPECT_EQ(events[1].kind, WebViewEvent::Kind::Ready);
    EXPECT_EQ(events[2].kind, WebViewEvent::Kind::Loaded);
    EXPECT_EQ(events[2].text, url);

    // Nothing is sent while nothing moved; a moved window moves the web view.
    view.Place({.top = 72});
    window->x = 300;
    view.Place({.top = 72});
    view.SetVisible(true);
    events = PollUntil(view, 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, "got geometry 300 122 1280 648");
    EXPECT_EQ(events[1].text, "got show");
    EXPECT_TRUE(view.Visible());

    view.Close();
    EXPECT_FALSE(view.Running());
    EXPECT_FALSE(view.Visible());
}

TEST_F(WebViewProcessTest, AnAddressWithATokenStaysOffTheCommandLine) {
    WebViewProcess view;
    const std::string url = "https://jobyard.example/crew?crewerToken=s3cr3t";
    ASSERT_TRUE(view.Open(url, {}, true));
    const std::vector<WebViewEvent> events = PollUntil(view, 3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].text, "argc=3 geometry=100,50,1280,720 third=--url-on-stdin url=");
    EXPECT_EQ(events[2].kind, WebViewEvent::Kind::Loaded);
    EXPECT_EQ(events[2].text, url);
}

TEST_F(WebViewProcessTest, ItWillNotStartWithoutAWindowAProgramOrAWebAddressAndReportsItsEnd) {
    WebViewProcess view;
    std::string why;
    EXPECT_FALSE(view.Open("file:///etc/passwd", {}, false, &why));
    EXPECT_EQ(why, "not an http(s) address");
    window.reset();
    EXPECT_FALSE(view.Open("https://jobyard.example/", {}, false, &why));
    EXPECT_EQ(why, "there is no game window to lay it over");
    window = ScreenRect{0, 0, 640, 360};
    WebViewProcess::SetProgram((dir / "missing").string());
    EXPECT_FALSE(view.Open("https://jobyard.example/", {}, false, &why));
    EXPECT_EQ(why, "the web view program is not installed");

    // A web view that dies is reported once, as Ended.
    std::ofstream(dir / "dies") << "#!/bin/sh\nexit 3\n";
    ::chmod((dir / "dies").c_str(), 0755);
    WebViewProcess::SetProgram((dir / "dies").string());
    ASSERT_TRUE(view.Open("https://jobyard.example/", {}, false));
    const std::vector<WebViewEvent> events = PollUntil(view, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, WebViewEvent::Kind::Ended);
    EXPECT_EQ(events[0].text, "the web view ended with status 3");
    EXPECT_TRUE(view.Poll().empty());
}
