/*
 * Passes each log line to the live captures and then, unless muted, to stderr. Captures add
 * themselves to one shared state when built and leave it when destroyed, and Write fills their
 * lines directly. Nothing here locks, so use from several threads needs outside synchronisation.
 */
#include "engine/base/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    bool echo = true;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    // Built on first use, so static initialisers in other files can already log.
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& state = State();
    for (auto* capture : state.captures) capture->lines.push_back({level, std::string(text)});
    if (!state.echo) return;
    const char* prefix = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
    // The length is passed because a string_view need not end in a null.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& captures = State().captures;
    // Removes by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

// Compares whole lines: "disk" does not match "disk full".
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& line) { return line.level == level && line.text == text; });
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) { return line.text == text; }));
}

int LogCapture::CountLevel(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) { return line.level == level; }));
}

}  // namespace engine
