// Between fork and exec (and in the watchdog, which never execs) the child of a test process
// that may already run other threads does only async-signal-safe work: system calls on
// descriptors, signals and process groups, and no allocation.
#include "tests/support/child_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

struct ProcessInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    char state = 0;  // 'Z' for a zombie: ended, holding nothing, waiting to be reaped
};

// Every process /proc shows (those that end while it is read are left out).
std::vector<ProcessInfo> Processes() {
    std::vector<ProcessInfo> all;
    DIR* proc = ::opendir("/proc");
    if (!proc) return all;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
        std::string stat;
        if (!std::getline(file, stat)) continue;
        // "pid (command) state ppid pgrp ...": the command may hold spaces and parentheses.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0, group = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &group) != 3) continue;
        all.push_back({static_cast<pid_t>(pid), parent, group, state});
    }
    ::closedir(proc);
    return all;
}

void SleepMs(int ms) {
    const timespec pause{0, ms * 1000000L};
    ::nanosleep(&pause, nullptr);
}

// True while process group `group` (or the process of that number) has a member left.
bool GroupAlive(pid_t group) {
    return ::kill(-group, 0) == 0 || errno != ESRCH || ::kill(group, 0) == 0 || errno != ESRCH;
}

[[noreturn]] void WatchdogMain(int fd) {
    // Only what the test reports: as many groups as a test ever starts, and then some.
    pid_t groups[256];
    int count = 0;
    for (;;) {
        int record = 0;
        const ssize_t n = ::read(fd, &record, sizeof record);
        if (n == static_cast<ssize_t>(sizeof record)) {
            if (record > 0 && count < 256) {
                groups[count++] = record;
            } else if (record < 0) {
                for (int i = 0; i < count; ++i) {
                    if (groups[i] == -record) {
                        groups[i] = groups[--count];
                        break;
                    }
                }
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // the test process has gone, or stopped us
    }
    for (int i = 0; i < count; ++i) {
        ::kill(-groups[i], SIGTERM);
        ::kill(groups[i], SIGTERM);
    }
    for (int waited = 0; waited < 3000; waited += 20) {
        bool any = false;
        for (int i = 0; i < count && !any; ++i) any = GroupAlive(groups[i]);
        if (!any) break;
        SleepMs(20);
    }
    for (int i = 0; i < count; ++i) {
        ::kill(-groups[i], SIGKILL);
        ::kill(groups[i], SIGKILL);
    }
    ::_exit(0);
}

// Blocks every signal for the calling thread while it forks, so the child runs no handler the
// test process installed before it has reset them.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &old);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }

private:
    sigset_t old;
};

// In a forked child: default signal handling and an empty signal mask again.
void ResetSignals() {
    struct sigaction defaults;
    std::memset(&defaults, 0, sizeof defaults);
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void Say(int fd, const char* text) { [[maybe_unused]] const ssize_t n = ::write(fd, text, std::strlen(text)); }

}  // namespace

std::string FileTail(const std::filesystem::path& path, int lines) {
    std::ifstream file(path);
    if (!file) return {};
    std::deque<std::string> last;
    for (std::string line; std::getline(file, line);) {
        last.push_back(std::move(line));
        if (static_cast<int>(last.size()) > lines) last.pop_front();
    }
    std::string text;
    for (const std::string& line : last) text += line + "\n";
    return text;
}

std::vector<pid_t> GroupMembers(pid_t group) {
    std::vector<pid_t> members;
    for (const ProcessInfo& p : Processes())
        if (p.group == group && p.state != 'Z' && p.state != 'X') members.push_back(p.pid);
    return members;
}

std::vector<pid_t> ChildrenOfThisProcess() {
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    for (const ProcessInfo& p : Processes())
        if (p.parent == self) children.push_back(p.pid);
    return children;
}

std::string FindProgram(const std::string& name) {
    std::vector<std::filesystem::path> candidates = {std::filesystem::path("/usr/bin") / name};
    if (const char* path = std::getenv("PATH")) {
        const std::string all = path;
        for (std::size_t at = 0; at <= all.size();) {
            const std::size_t colon = std::min(all.find(':', at), all.size());
            if (colon > at) candidates.push_back(std::filesystem::path(all.substr(at, colon - at)) / name);
            at = colon + 1;
        }
    }
    for (const auto& c : candidates)
        if (::access(c.c_str(), X_OK) == 0) return c.string();
    return {};
}

std::optional<int> WaitForChild(pid_t child, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) return status;
        if (ended < 0 && errno != EINTR) return std::nullopt;  // not a child of ours
        if (Clock::now() > deadline) break;
        SleepMs(5);
    }
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
}

bool ChildWatchdog::Start(std::string* error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        if (error) *error = std::string("no pipe for the watchdog: ") + std::strerror(errno);
        return false;
    }
    pid_t child = -1;
    {
        SignalsBlocked blocked;
        child = ::fork();
        if (child == 0) {
            // Its own group, so that a signal meant for the test's group leaves it to sweep up.
            ::setpgid(0, 0);
            ResetSignals();
            ::signal(SIGINT, SIG_IGN);
            ::signal(SIGHUP, SIG_IGN);
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            // Only the read end stays open: the write end's copy here would keep the pipe open.
            ::dup2(fds[0], 3);
            ::close_range(4, ~0U, 0);
            WatchdogMain(3);
        }
    }
    ::close(fds[0]);
    if (child < 0) {
        ::close(fds[1]);
        if (error) *error = std::string("cannot fork the watchdog: ") + std::strerror(errno);
        return false;
    }
    pid = child;
    toWatchdog = fds[1];
    return true;
}

void ChildWatchdog::Send(int record) {
    if (toWatchdog < 0) return;
    // Four bytes on a pipe are written whole.
    while (::write(toWatchdog, &record, sizeof record) < 0 && errno == EINTR) {
    }
}

void ChildWatchdog::Watch(pid_t group) { Send(group); }
void ChildWatchdog::Forget(pid_t group) { Send(-group); }

void ChildWatchdog::Stop() {
    if (pid <= 0) return;
    ::close(toWatchdog);
    toWatchdog = -1;
    // It sweeps what is still watched (up to 3 s of grace) and ends.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        SleepMs(5);
    }
    pid = -1;
}

bool GuardedChild::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& log, ChildWatchdog* newWatchdog, std::string* error, int passFd) {
    auto fail = [&](std::string why) {
        if (error) *error = name + ": " + why;
        return false;
    };
    if (pid > 0) return fail("already running");
    if (::access(program.c_str(), X_OK) != 0) return fail(program + ": " + std::strerror(errno));
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd < 0) return fail("cannot open " + log.string() + ": " + std::strerror(errno));
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullFd < 0) {
        ::close(logFd);
        return fail(std::string("cannot open /dev/null: ") + std::strerror(errno));
    }
    // The input, when there is some, waits in a pipe the child reads as its standard input.
    int in[2] = {-1, -1};
    if (!input.empty()) {
        if (input.size() > 65536 || ::pipe2(in, O_CLOEXEC) != 0) {
            ::close(logFd);
            ::close(nullFd);
            return fail(input.size() > 65536 ? "more input than a pipe holds"
                                             : std::string("no pipe for the input: ") + std::strerror(errno));
        }
    }
    const int inputFd = in[0] >= 0 ? in[0] : nullFd;
    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    pid_t child = -1;
    {
        SignalsBlocked blocked;
        child = ::fork();
        if (child == 0) {
            ::setpgid(0, 0);
            // Killed with the test's thread that started it; if the test already died between the
            // fork and here, the signal would never come: end at once.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(125);
            ::dup2(inputFd, 0);
            ::dup2(logFd, 1);
            ::dup2(logFd, 2);
            if (passFd == 3) {
                ::fcntl(3, F_SETFD, 0);
            } else if (passFd >= 0) {
                ::dup2(passFd, 3);
            }
            ::close_range(passFd >= 0 ? 4 : 3, ~0U, 0);
            ResetSignals();
            ::execve(argv[0], argv.data(), environ);
            Say(2, "cannot start the program\n");
            ::_exit(127);
        }
    }
    ::close(logFd);
    ::close(nullFd);
    if (in[0] >= 0) {
        ::close(in[0]);
        if (child > 0) {
            // It all fits in the pipe's buffer: the write never waits, even on a child that
            // does not read.
            ::fcntl(in[1], F_SETFL, O_NONBLOCK);
            std::size_t done = 0;
            while (done < input.size()) {
                const ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
        }
        ::close(in[1]);
        input.clear();
    }
    if (child < 0) return fail(std::string("cannot fork: ") + std::strerror(errno));
    // Both sides set the group, so it is set before either goes on.
    ::setpgid(child, child);
    pid = child;
    logPath = log;
    watchdog = newWatchdog;
    if (watchdog) watchdog->Watch(pid);
    return true;
}

bool GuardedChild::Running() const {
    if (pid <= 0) return false;
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    // WNOWAIT: an ended child stays a zombie, so its number (and its group's) cannot be reused
    // before the group is swept.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid == 0;
}

std::optional<int> GuardedChild::WaitExit(double seconds) {
    if (pid <= 0) return std::nullopt;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Running() && Clock::now() < deadline) SleepMs(5);
    if (Running()) return std::nullopt;
    // Anything it started and left behind goes with it.
    ::kill(-pid, SIGKILL);
    if (watchdog) watchdog->Forget(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void GuardedChild::Stop(double graceSeconds) {
    if (pid <= 0) return;
    ::kill(-pid, SIGTERM);
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::duration<double>(graceSeconds);
    while (Running() && Clock::now() < deadline) SleepMs(5);
    // The leader is a zombie now or still running: either way its group number is still its own.
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    if (watchdog) watchdog->Forget(pid);
    int status = 0;
    const auto reapDeadline = Clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < reapDeadline) SleepMs(5);
    pid = -1;
}

ChildWatchdog* TestWatchdog() {
    static ChildWatchdog watchdog;
    static const bool started = [] {
        std::string error;
        if (watchdog.Start(&error)) return true;
        std::fprintf(stderr, "The test runs its programs without a watchdog: %s\n", error.c_str());
        return false;
    }();
    return started ? &watchdog : nullptr;
}

ChildRun RunGuarded(const std::string& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& log, double seconds) {
    ChildRun run;
    GuardedChild child(std::filesystem::path(program).filename().string());
    // The log is appended to: what it held before is not this run's.
    std::error_code ignored;
    const std::uintmax_t sizeBefore =
        std::filesystem::exists(log, ignored) ? std::filesystem::file_size(log, ignored) : 0;
    std::string error;
    if (!child.Start(program, arguments, log, TestWatchdog(), &error)) {
        run.output = error + "\n";
        return run;
    }
    run.exitCode = child.WaitExit(seconds);
    if (!run.exitCode) child.Stop();
    std::ifstream file(log, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(sizeBefore == static_cast<std::uintmax_t>(-1) ? 0 : sizeBefore));
    run.output.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!run.exitCode) {
        char note[160];
        std::snprintf(note, sizeof note, "\n(%s had not ended after %.0f s and was stopped)\n", child.Name().c_str(),
                      seconds);
        run.output += note;
    }
    return run;
}

void TestDeadline::Start(double seconds, std::function<std::string()> newReport) {
    report = std::move(newReport);
    finished = false;
    thread = std::thread([this, seconds] {
        std::unique_lock<std::mutex> lock(mutex);
        if (wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return finished; })) return;
        const std::string text = report ? report() : std::string();
        std::fflush(stdout);
        std::fprintf(stderr, "\nThe test ran past its %.0f s deadline at: %s\n%s\n", seconds, step.load(),
                     text.c_str());
        std::fflush(stderr);
        // The children die with this process: their parent-death signal, then the watchdog.
        std::_Exit(1);
    });
}

void TestDeadline::Finish() {
    if (!thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    wake.notify_all();
    thread.join();
}

}  // namespace testing_support
