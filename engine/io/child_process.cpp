// Starting a helper program without a shell. posix_spawn with an explicit argument vector runs
// exactly the program given, and its arguments reach it unchanged whatever characters they
// hold. Standard input and output are Unix socket pairs rather than pipes so that writing to a
// child that has gone away fails with an error (MSG_NOSIGNAL) instead of killing the game with
// SIGPIPE; both ends the game keeps are non-blocking.
#include "engine/io/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

// Declared by hand because POSIX does not require a header to do it. Passing it to posix_spawn
// gives the child the game's environment.
extern char** environ;

namespace engine {
namespace {

// Close-on-exec keeps these descriptors out of any program started later; the child gets its ends
// through the dup2 actions in Start.
bool MakePair(int fds[2]) { return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0; }

// Takes the descriptor by reference and sets it to -1, so closing twice does nothing and cannot
// hit a number the system has since reused.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Follows the shell convention: a child ended by SIGKILL (9) gives 137.
int StatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

ChildProcess::~ChildProcess() { Stop(0.5); }

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (Running()) return fail("a child is already running");
    if (program.empty()) return fail("no program given");
    if (::access(program.c_str(), X_OK) != 0) return fail(program + ": " + std::strerror(errno));

    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (!MakePair(input) || !MakePair(output)) {
        // The message is copied before the cleanup, since close may change errno.
        const std::string why = std::strerror(errno);
        for (int fd : {input[0], input[1], output[0], output[1]})
            if (fd >= 0) ::close(fd);
        return fail("cannot make the child's sockets: " + why);
    }

    std::vector<std::string> argvText;
    argvText.reserve(arguments.size() + 1);
    argvText.push_back(program);
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer into argvText, so it must be complete before this loop and stay unchanged
    // until the spawn is done.
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy, so descriptors 0 and 1 survive into the child while
    // the originals close.
    posix_spawn_file_actions_adddup2(&actions, input[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The child starts with the default signal handling, whatever the game set up.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A blocked signal mask is inherited by the new program. Emptying it lets SIGTERM from Stop
    // reach the child even if the calling thread blocks it.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags posix_spawn ignores both signal sets.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    // The game then closes its copies of the child's ends. If it kept output[1] open, ReadLines
    // would not see the end of the stream when the child exits.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input[1]);
    ::close(output[1]);
    // posix_spawn returns the error number itself, hence strerror(spawned) and not errno.
    if (spawned != 0) {
        ::close(input[0]);
        ::close(output[0]);
        return fail("cannot start " + program + ": " + std::strerror(spawned));
    }
    pid = child;
    toChild = input[0];
    fromChild = output[0];
    // Affects just the game's ends; the child's ends are separate sockets and stay blocking, as
    // ordinary programs expect.
    fcntl(toChild, F_SETFL, fcntl(toChild, F_GETFL) | O_NONBLOCK);
    fcntl(fromChild, F_SETFL, fcntl(fromChild, F_GETFL) | O_NONBLOCK);
    exitStatus = -1;
    pending.clear();
    skippingLongLine = false;
    return true;
}

bool ChildProcess::Running() {
    if (pid <= 0) return false;
    int raw = 0;
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == 0) return true;
    exitStatus = done == pid ? StatusOf(raw) : -1;
    // Once reaped, the process number may be reused, so it is forgotten at once and Stop cannot
    // signal a stranger.
    pid = -1;
    // Lines printed just before the end can still be read.
    CloseFd(toChild);
    return false;
}

bool ChildProcess::Send(std::string_view line) {
    if (toChild < 0 || line.find('\n') != std::string_view::npos || line.find('\0') != std::string_view::npos)
        return false;
    std::string text(line);
    text.push_back('\n');
    std::size_t sent = 0;
    // Commands are short; a full socket buffer means the child has stopped reading.
    for (int attempt = 0; sent < text.size() && attempt < 100; ++attempt) {
        const ssize_t n = ::send(toChild, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            // A stream socket may take part of the text; the next attempt continues after it. A
            // full buffer or an interruption uses up one of the 100 attempts without sleeping.
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
    }
    return sent == text.size();
}

std::vector<std::string> ChildProcess::ReadLines() {
    std::vector<std::string> lines;
    if (fromChild < 0) return lines;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fromChild, buffer, sizeof buffer, 0);
        if (n <= 0) {
            // Zero means the child closed its output. EAGAIN means no more data for now, so the
            // socket stays open for the next call.
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) CloseFd(fromChild);
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                // Bytes without a newline wait in pending across calls: "ab" now and "c\n" later
                // give one line "abc".
                if (!skippingLongLine) lines.push_back(std::move(pending));
                pending.clear();
                skippingLongLine = false;
            } else if (!skippingLongLine) {
                pending.push_back(c);
                // The cut line is delivered as soon as it reaches the limit; its later newline
                // just ends the skipping and adds no empty line.
                if (pending.size() >= kMaxLineBytes) {
                    lines.push_back(std::move(pending));
                    pending.clear();
                    skippingLongLine = true;
                }
            }
        }
    }
    return lines;
}

void ChildProcess::Stop(double graceSeconds) {
    if (pid <= 0) {
        CloseSockets();
        return;
    }
    // Closing the input first gives a child that waits on it an end of file as well as the signal.
    CloseFd(toChild);
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(graceSeconds);
    while (Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Running clears pid when it reaps the child, so a positive pid means the grace time ran out.
    // SIGKILL cannot be caught, which is why the wait below may block.
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        int raw = 0;
        if (::waitpid(pid, &raw, 0) == pid) exitStatus = StatusOf(raw);
        pid = -1;
    }
    CloseSockets();
}

void ChildProcess::CloseSockets() {
    CloseFd(toChild);
    CloseFd(fromChild);
    pending.clear();
}

}  // namespace engine
