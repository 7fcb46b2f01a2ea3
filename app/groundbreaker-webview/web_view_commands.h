#pragma once

#include <optional>
#include <string>

namespace groundbreaker_webview {

// One line from the game, read.
struct Command {
    enum class Kind { Geometry, Show, Hide, Load, Quit, Unknown };
    Kind kind = Kind::Unknown;
    int x = 0, y = 0, width = 0, height = 0;  // Geometry, screen pixels
    std::string url;                          // Load
};

Command ParseCommand(const std::string& line);
// "X,Y,W,H" with W and H of at least 1 and every value within ±100000.
std::optional<Command> ParseGeometry(const std::string& text);
// True for absolute http:// and https:// addresses without spaces or control characters.
bool IsWebPageUrl(const std::string& url);
// Text for one output line: line breaks and control characters become spaces, cut to 1000 bytes.
std::string OneLine(const std::string& text);

}  // namespace groundbreaker_webview
