/*
 * Connects the game to the desktop through a replaceable pair of hooks, and holds the link checks
 * that go with them. OpenInSystemBrowser lets a URL reach the hook only after IsWebPageUrl accepts
 * it, and passes it through UrlForLog for each log line. With no hook installed, opening a link
 * fails and the window has no known place.
 */
#include "engine/io/desktop.h"

#include <array>
#include <cctype>
#include <string_view>

#include "engine/base/log.h"

namespace engine {
namespace {

Desktop::Hooks& Current() {
    static Desktop::Hooks hooks;
    return hooks;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void Desktop::Install(Hooks hooks) { Current() = std::move(hooks); }

void Desktop::Reset() { Current() = Hooks{}; }

bool Desktop::OpenInSystemBrowser(const std::string& url) {
    if (!IsWebPageUrl(url)) {
        Log::Warning("Not opening a link that is not an http(s) address: " + UrlForLog(url));
        return false;
    }
    if (!Current().openUrl) {
        Log::Info("No system browser in this run; not opening " + UrlForLog(url));
        return false;
    }
    if (!Current().openUrl(url)) {
        Log::Warning("The system browser could not open " + UrlForLog(url));
        return false;
    }
    Log::Info("Opened in the system browser: " + UrlForLog(url));
    return true;
}

std::optional<ScreenRect> Desktop::GameWindowOnScreen() {
    // An empty std::function throws when called, so a missing hook is answered here.
    if (!Current().windowOnScreen) return std::nullopt;
    return Current().windowOnScreen();
}

bool IsWebPageUrl(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    const std::string scheme = Lower(std::string_view(url).substr(0, colon));
    if (scheme != "http" && scheme != "https") return false;
    // Covers the whole URL, not just the host; bytes above 0x7F pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    const std::size_t hostStart = colon + 3;
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string_view authority =
        std::string_view(url).substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // Credentials in a link are refused: they would reach the browser's history and our log.
    if (authority.find('@') != std::string_view::npos) return false;
    return !authority.empty() && authority.front() != ':';
}

std::string UrlForLog(const std::string& url) {
    static constexpr std::array<std::string_view, 3> kSecret = {"crewertoken", "accesstoken", "token"};
    const std::size_t query = url.find('?');
    if (query == std::string::npos) return url;
    std::string out = url.substr(0, query + 1);
    std::string_view rest = std::string_view(url).substr(query + 1);
    std::string_view fragment;
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash);
        rest = rest.substr(0, hash);
    }
    // Rebuilds the query pair by pair, keeping order, empty pairs and the spelling of names:
    // "?Token=abc&x=1#f" becomes "?Token=hidden&x=1#f". The fragment was cut off first so that it
    // does not count as part of the last value.
    bool first = true;
    while (true) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        if (!first) out += '&';
        first = false;
        const std::size_t eq = pair.find('=');
        const std::string name = Lower(pair.substr(0, eq));
        bool secret = false;
        for (std::string_view s : kSecret) secret = secret || name == s;
        // A bare name without "=" has no value to hide and is copied as it is.
        if (secret && eq != std::string_view::npos) {
            out += std::string(pair.substr(0, eq + 1)) + "hidden";
        } else {
            out += std::string(pair);
        }
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    out += std::string(fragment);
    return out;
}

}  // namespace engine
