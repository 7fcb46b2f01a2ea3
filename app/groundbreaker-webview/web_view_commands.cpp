/*
 * Turns text lines into Command values and tidies text for output. ParseCommand leaves kind at
 * Unknown for whatever it cannot read, so callers test kind before using the other fields.
 * ParseGeometry feeds its text through the same geometry branch, so both forms obey the same
 * limits.
 */
#include "app/groundbreaker-webview/web_view_commands.h"

#include <cctype>
#include <sstream>

namespace groundbreaker_webview {
namespace {

bool ReadInt(std::istringstream& in, int& value) {
    long long v = 0;
    // The wider type lets the range be checked before the value is narrowed to int.
    if (!(in >> v) || v < -100000 || v > 100000) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

Command ParseCommand(const std::string& line) {
    Command command;
    if (line == "show") {
        command.kind = Command::Kind::Show;
    } else if (line == "hide") {
        command.kind = Command::Kind::Hide;
    } else if (line == "quit") {
        command.kind = Command::Kind::Quit;
    } else if (line.rfind("load ", 0) == 0) {
        // A refused address still stays in url; only kind tells that it was not accepted.
        command.url = line.substr(5);
        if (IsWebPageUrl(command.url)) command.kind = Command::Kind::Load;
    } else if (line.rfind("geometry ", 0) == 0) {
        std::istringstream in(line.substr(9));
        std::string rest;
        // The failed read of rest shows that nothing but blanks follows the height: "0 0 800 600
        // 7" stays Unknown.
        if (ReadInt(in, command.x) && ReadInt(in, command.y) && ReadInt(in, command.width) &&
            ReadInt(in, command.height) && !(in >> rest) && command.width > 0 && command.height > 0)
            command.kind = Command::Kind::Geometry;
    }
    return command;
}

std::optional<Command> ParseGeometry(const std::string& text) {
    std::string spaced = text;
    for (char& c : spaced)
        if (c == ',') c = ' ';
    Command command = ParseCommand("geometry " + spaced);
    if (command.kind != Command::Kind::Geometry) return std::nullopt;
    return command;
}

bool IsWebPageUrl(const std::string& url) {
    std::string scheme;
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    for (char c : url.substr(0, colon))
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (scheme != "http" && scheme != "https") return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return url.size() > colon + 3;
}

std::string OneLine(const std::string& text) {
    std::string out = text.substr(0, 1000);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

}  // namespace groundbreaker_webview
