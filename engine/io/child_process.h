#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A helper program the game runs beside itself (the in-app web view). It is started from an
// argument vector, never through a shell, so no argument is ever read as a command. Its standard
// input and output are private sockets: Send writes one line to it, ReadLines collects the lines
// it printed, and neither ever blocks the frame. The child's standard error stays the game's.
// The child is stopped when this object is destroyed; when the game itself dies, the child sees
// its input close and is expected to end.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` (a path; no search of PATH) with `arguments` after argv[0]. False, with the
    // reason in *error, when a child is already running or the program cannot be started.
    bool Start(const std::string& program, const std::vector<std::string>& arguments, std::string* error = nullptr);
    // True while the child has not ended (reaps it when it has).
    bool Running();
    // The child's exit status once it has ended: its exit code, or 128 + the signal that ended it;
    // -1 while it runs or before any start.
    int ExitStatus() const { return exitStatus; }

    // Writes `line` and a newline to the child's input. False when the child is gone or the line
    // holds a newline or NUL (one line is one command).
    bool Send(std::string_view line);
    // Complete lines the child has printed since the last call, without their newlines. A line
    // longer than kMaxLineBytes is cut there; the rest of it is dropped.
    std::vector<std::string> ReadLines();

    // Closes the child's input, asks it to end (SIGTERM) and waits up to graceSeconds of real
    // time before killing it. Does nothing when no child runs.
    void Stop(double graceSeconds = 1.0);

    static constexpr std::size_t kMaxLineBytes = 4096;

private:
    void CloseSockets();

    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    int exitStatus = -1;
    std::string pending;
    bool skippingLongLine = false;
};

}  // namespace engine
