// The lines between the game and its web view: the web view's command reader and the game's
// address checks take any bytes. A command read as a load always carries a web address; a
// geometry always a size of at least one pixel; a web address never holds a space or control
// character; a log form of an address never keeps a token's value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/groundbreaker-webview/web_view_commands.h"
#include "engine/io/desktop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    using groundbreaker_webview::Command;
    const Command command = groundbreaker_webview::ParseCommand(line);
    if (command.kind == Command::Kind::Load && !groundbreaker_webview::IsWebPageUrl(command.url)) std::abort();
    if (command.kind == Command::Kind::Geometry && (command.width < 1 || command.height < 1)) std::abort();
    if (engine::IsWebPageUrl(line)) {
        for (unsigned char c : line)
            if (c <= 0x20 || c == 0x7F) std::abort();
    }
    const std::string logged = engine::UrlForLog(line + "&crewerToken=SECRETVALUE");
    if (line.find('?') != std::string::npos && line.find('#') == std::string::npos &&
        line.find("SECRETVALUE") == std::string::npos && logged.find("SECRETVALUE") != std::string::npos)
        std::abort();
    const std::string out = groundbreaker_webview::OneLine(line);
    if (out.find('\n') != std::string::npos || out.size() > 1000) std::abort();
    return 0;
}
