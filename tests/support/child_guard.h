#pragma once

// Programs a test starts beside itself (a display server, the devserver, the web view) that can
// never outlive the test, hang it, or hold its output open: each runs in a process group of its
// own together with whatever it starts, writes its output to a log file instead of the test's
// pipes, is killed by the kernel the moment the test process dies (PR_SET_PDEATHSIG), and is
// ended as a whole group (SIGTERM, then SIGKILL after a grace period) and reaped when the test
// stops it. A watchdog process sweeps every group it was told of when the test process ends in
// any way, killed by SIGKILL included, and a deadline ends a test that stops making progress.
// Every wait here has a deadline. Part of the test kit: every test links it (tests/support).

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The last `lines` lines of a text file ("" when it cannot be read).
std::string FileTail(const std::filesystem::path& path, int lines = 40);

// Processes still running (zombies left out) whose process group is `group`, read from /proc.
std::vector<pid_t> GroupMembers(pid_t group);

// The children of this process (every thread's), read from /proc.
std::vector<pid_t> ChildrenOfThisProcess();

// An executable called `name` in /usr/bin or on the PATH; "" when there is none.
std::string FindProgram(const std::string& name);

// Waits up to `seconds` for `child`, a process this one forked, to end, and reaps it; its wait
// status then. At the deadline it is killed (SIGKILL) and reaped, and nothing is returned.
std::optional<int> WaitForChild(pid_t child, double seconds);

// A process that outlives the test only to clean up after it: it learns the process groups the
// test starts over a pipe, and when that pipe closes without the groups having been forgotten
// (the test process died) it ends them, SIGTERM then SIGKILL. Its own output is /dev/null.
class ChildWatchdog {
public:
    ChildWatchdog() = default;
    ~ChildWatchdog() { Stop(); }
    ChildWatchdog(const ChildWatchdog&) = delete;
    ChildWatchdog& operator=(const ChildWatchdog&) = delete;

    bool Start(std::string* error);
    void Watch(pid_t group);
    void Forget(pid_t group);
    pid_t Pid() const { return pid; }
    // Closes the pipe (the groups still watched are ended) and reaps the watchdog.
    void Stop();

private:
    void Send(int record);
    pid_t pid = -1;
    int toWatchdog = -1;
};

// One program started for a test; see the top of this file.
class GuardedChild {
public:
    explicit GuardedChild(std::string name) : name(std::move(name)) {}
    ~GuardedChild() { Stop(); }
    GuardedChild(const GuardedChild&) = delete;
    GuardedChild& operator=(const GuardedChild&) = delete;

    // Starts `program` (a path, no search of PATH) with `arguments`; its standard input is
    // /dev/null (or the text SetInput gave) and its output goes to `log` (appended). `passFd`,
    // when not -1, is handed to the child as its descriptor 3. The watchdog, when given, is told
    // of its group.
    bool Start(const std::string& program, const std::vector<std::string>& arguments, const std::filesystem::path& log,
               ChildWatchdog* watchdog, std::string* error, int passFd = -1);
    // The next Start hands the child `text` on its standard input, which then ends. At most a
    // pipe's buffer (64 KiB), so that writing it never waits on the child.
    void SetInput(std::string text) { input = std::move(text); }
    // True while it has not ended (an ended child stays unreaped until Stop or WaitExit).
    bool Running() const;
    // Waits up to `seconds` for it to end; its exit code (128 + signal when killed) then, and it
    // is reaped. Nothing when it is still running at the deadline.
    std::optional<int> WaitExit(double seconds);
    // Ends the whole group: SIGTERM, SIGKILL after `graceSeconds`, then reaps the child.
    void Stop(double graceSeconds = 3.0);

    pid_t Pid() const { return pid; }
    const std::string& Name() const { return name; }
    const std::filesystem::path& Log() const { return logPath; }

private:
    std::string name;
    std::string input;
    std::filesystem::path logPath;
    ChildWatchdog* watchdog = nullptr;
    pid_t pid = -1;
};

// The watchdog of this test process, shared by the guarded children that name it, started the
// first time it is asked for and stopped when the process exits. Nullptr (with the reason on
// standard error) when it cannot start: the children then still have their parent-death signal.
ChildWatchdog* TestWatchdog();

// What a program run to its end printed, and how it ended.
struct ChildRun {
    // Its exit code (128 + signal when killed); nothing when it had not ended by the deadline
    // (it was then stopped) or could not start.
    std::optional<int> exitCode;
    // Its standard output and error, interleaved as it wrote them, and any reason it did not run.
    std::string output;
};

// Runs `program` with `arguments` under the guard (the test's watchdog included) and waits up to
// `seconds` for it to end. Its output goes to `log`, which is read back and then kept.
ChildRun RunGuarded(const std::string& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& log, double seconds);

// Ends the test process (exit code 1) when it is still running `seconds` after Start: first it
// prints the step the test had reached and what `report` returns (the children's log tails). The
// children then die with it (their parent-death signal and the watchdog). Finish disarms it.
class TestDeadline {
public:
    TestDeadline() = default;
    ~TestDeadline() { Finish(); }
    TestDeadline(const TestDeadline&) = delete;
    TestDeadline& operator=(const TestDeadline&) = delete;

    void Start(double seconds, std::function<std::string()> report);
    void Step(const char* what) { step.store(what); }
    void Finish();

private:
    std::atomic<const char*> step{"starting"};
    std::function<std::string()> report;
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::thread thread;
};

}  // namespace testing_support
