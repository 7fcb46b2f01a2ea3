// The game and groundbreaker-webview talk in lines. The game sends "geometry X Y W H" (screen
// pixels), "show", "hide", "load URL" (only for an address kept off the command line) and
// "quit"; the web view prints "ready", "loaded URL", "error TEXT" and "message TEXT". A page's
// script can only ever produce a "message" line (the web view strips line breaks from it), so a
// page cannot pose as a load report.
#include "engine/io/web_view_process.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"

namespace engine {
namespace {

// A local static is built on first use, so SetProgram works even during static initialisation.
std::string& ProgramOverride() {
    static std::string path;
    return path;
}

// The X_OK test alone would also accept a folder that can be entered.
bool Executable(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

}  // namespace

void WebViewProcess::SetProgram(std::string path) { ProgramOverride() = std::move(path); }

std::string WebViewProcess::Program() {
    // An override is never mixed with the search: if it cannot be executed the result is empty,
    // and Open fails.
    if (!ProgramOverride().empty()) return Executable(ProgramOverride()) ? ProgramOverride() : std::string();
    std::error_code ec;
    // The link names the running executable, so the search does not depend on the working
    // directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path dir = self.parent_path();
    // With the game at /b/app/game/game, this tries /b/app/game/groundbreaker-webview, then
    // /b/app/groundbreaker-webview/groundbreaker-webview.
    for (const std::filesystem::path& candidate :
         {dir / "groundbreaker-webview", dir.parent_path() / "groundbreaker-webview" / "groundbreaker-webview"}) {
        if (Executable(candidate)) return candidate.string();
    }
    return {};
}

bool WebViewProcess::Open(const std::string& url, WebViewMargins newMargins, bool privateUrl, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // Closing comes before the checks, so the earlier page is gone even when this Open fails. From
    // here open is false and is set again only after the child has started and taken its address.
    Close();
    if (!IsWebPageUrl(url)) return fail("not an http(s) address");
    const std::optional<ScreenRect> window = Desktop::GameWindowOnScreen();
    if (!window) return fail("there is no game window to lay it over");
    const std::string program = Program();
    if (program.empty()) return fail("the web view program is not installed");
    margins = newMargins;
    // A 1280x720 window with margins left 100, right 100 and top 50 gives a 1080x670 area. Margins
    // larger than the window still leave one pixel.
    const ScreenRect area{window->x + margins.left, window->y + margins.top,
                          std::max(1, window->width - margins.left - margins.right),
                          std::max(1, window->height - margins.top - margins.bottom)};
    std::vector<std::string> arguments = {"--geometry", std::to_string(area.x) + "," + std::to_string(area.y) + "," +
                                                            std::to_string(area.width) + "," +
                                                            std::to_string(area.height)};
    if (privateUrl) {
        arguments.push_back("--url-on-stdin");
    } else {
        // By the usual convention "--" ends the options, so what follows is taken as an address.
        arguments.push_back("--");
        arguments.push_back(url);
    }
    std::string error;
    if (!child.Start(program, arguments, &error)) return fail(error);
    if (privateUrl && !child.Send("load " + url)) {
        child.Stop(0.5);
        return fail("the web view did not take the address");
    }
    // The child got this area on its command line; remembering it lets a Place with nothing
    // changed send nothing.
    placed = area;
    placedOnce = true;
    visible = false;
    open = true;
    return true;
}

void WebViewProcess::Place(WebViewMargins newMargins) {
    margins = newMargins;
    SendGeometry(false);
}

// True also when the area is unchanged and nothing is sent, unless force is set. False when
// closed, when the game window is not found or when the send fails.
bool WebViewProcess::SendGeometry(bool force) {
    if (!open) return false;
    const std::optional<ScreenRect> window = Desktop::GameWindowOnScreen();
    if (!window) return false;
    const ScreenRect area{window->x + margins.left, window->y + margins.top,
                          std::max(1, window->width - margins.left - margins.right),
                          std::max(1, window->height - margins.top - margins.bottom)};
    if (!force && placedOnce && area == placed) return true;
    placed = area;
    placedOnce = true;
    // Separated by spaces here, by commas in the --geometry argument.
    return child.Send("geometry " + std::to_string(area.x) + " " + std::to_string(area.y) + " " +
                      std::to_string(area.width) + " " + std::to_string(area.height));
}

void WebViewProcess::SetVisible(bool show) {
    if (!open) return;
    // Records what was asked for; the web view does not confirm it.
    visible = show;
    child.Send(show ? "show" : "hide");
}

bool WebViewProcess::Running() { return open && child.Running(); }

// May be called repeatedly, since open turns false the first time. A web view closed this way
// yields no Ended event, because Poll then returns early.
void WebViewProcess::Close() {
    if (!open) return;
    child.Send("quit");
    child.Stop(1.0);
    open = false;
    visible = false;
}

std::vector<WebViewEvent> WebViewProcess::Poll() {
    std::vector<WebViewEvent> events;
    if (!open) return events;
    // Sampled before the lines are read. If the child ends in between, Ended waits for the next
    // Poll; sampling afterwards could report the end while its last lines were still unread.
    const bool running = child.Running();
    // Lines with other beginnings are dropped. The substr offsets equal the prefix lengths, so
    // "loaded " takes 7.
    for (std::string& line : child.ReadLines()) {
        if (line == "ready") {
            events.push_back({WebViewEvent::Kind::Ready, {}});
        } else if (StartsWith(line, "loaded ")) {
            events.push_back({WebViewEvent::Kind::Loaded, line.substr(7)});
        } else if (StartsWith(line, "error ")) {
            events.push_back({WebViewEvent::Kind::Error, line.substr(6)});
        } else if (StartsWith(line, "message ")) {
            events.push_back({WebViewEvent::Kind::Message, line.substr(8)});
        }
    }
    // Ended follows the child's last lines. The status is read before Stop, and clearing open
    // keeps the event from being repeated.
    if (!running) {
        events.push_back(
            {WebViewEvent::Kind::Ended, "the web view ended with status " + std::to_string(child.ExitStatus())});
        child.Stop(0.0);
        open = false;
        visible = false;
    }
    return events;
}

}  // namespace engine
