// The program the web view test names as the game's web view. The game starts it exactly as it
// starts groundbreaker-webview, and it becomes that program with the same arguments, after
// three changes the test needs: it runs in a process group of its own (with the page processes
// WebKit starts), it is killed the moment the test process dies (PR_SET_PDEATHSIG), and its
// standard error, which WebKit's processes inherit, goes to the test's log file instead of the
// test's output. Its standard input and output stay the game's command sockets.
//   GB_WEB_VIEW_GUARD_LOG     the log file (appended)
//   GB_WEB_VIEW_GUARD_PARENT  the test's process id: when the parent is another, the test has
//                             already gone and the web view does not start
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    (void)argc;
    const char* log = std::getenv("GB_WEB_VIEW_GUARD_LOG");
    const char* parent = std::getenv("GB_WEB_VIEW_GUARD_PARENT");
    if (!log || !parent) {
        std::fprintf(stderr, "web_view_guard: GB_WEB_VIEW_GUARD_LOG and GB_WEB_VIEW_GUARD_PARENT must be set\n");
        return 125;
    }
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (std::to_string(::getppid()) != parent) return 125;
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        std::perror(log);
        return 125;
    }
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    static char program[] = GB_WEBVIEW_EXE;
    argv[0] = program;
    ::execv(program, argv);
    std::perror(program);
    return 127;
}
