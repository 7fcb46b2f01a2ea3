#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

// A rectangle on the machine's screen in pixels, x to the right and y down from the screen's
// top-left corner (the desktop's own convention, not the UI's).
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The desktop around the game's window: the system browser and where the window lies on the
// screen. The windowed backend installs the real hooks while its window is open; a headless run
// keeps the defaults, which open nothing and know no window.
class Desktop {
public:
    struct Hooks {
        // Opens an http(s) page in the system browser; false when that failed.
        std::function<bool(const std::string& url)> openUrl;
        // The game window's drawable area on the screen.
        std::function<std::optional<ScreenRect>()> windowOnScreen;
    };

    static void Install(Hooks hooks);
    // Back to the headless defaults.
    static void Reset();

    // Opens an http or https URL in the system browser. Any other scheme is refused with a
    // warning; false when it was refused or nothing could open it.
    static bool OpenInSystemBrowser(const std::string& url);
    // Empty when there is no game window (headless).
    static std::optional<ScreenRect> GameWindowOnScreen();
};

// True for an absolute http:// or https:// URL with a host and no spaces or control characters:
// the only links the game hands to a browser or its web view.
bool IsWebPageUrl(const std::string& url);

// The URL with the values of query parameters that carry secrets (crewerToken, accessToken,
// token) replaced by "hidden", for log lines.
std::string UrlForLog(const std::string& url);

}  // namespace engine
