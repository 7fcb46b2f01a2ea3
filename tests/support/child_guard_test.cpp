// The guard the web view test starts its programs under: nothing it starts outlives the test or
// writes on the test's output, however the test ends. The programs here are small shell
// commands that misbehave on purpose (ignore SIGTERM, leave a process behind in their group).
#include "tests/support/child_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/temp_folder.h"

namespace {

using testing_support::ChildWatchdog;
using testing_support::GroupMembers;
using testing_support::GuardedChild;
using Clock = std::chrono::steady_clock;

constexpr const char* kShell = "/bin/sh";

// Waits up to `seconds` for a process group to have no running member.
bool GroupEnds(pid_t group, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!GroupMembers(group).empty() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return GroupMembers(group).empty();
}

std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ChildGuardTest, OutputGoesToTheLogAndTheExitCodeIsReported) {
    testing_support::TempFolder folder;
    GuardedChild child("shell");
    std::string error;
    ASSERT_TRUE(child.Start(kShell, {"-c", "echo to-stdout; echo to-stderr >&2; exit 7"}, folder / "shell.log", nullptr,
                            &error))
        << error;
    const std::optional<int> code = child.WaitExit(20);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 7);
    EXPECT_EQ(Read(folder / "shell.log"), "to-stdout\nto-stderr\n");
    EXPECT_FALSE(child.Running());
}

TEST(ChildGuardTest, StopEndsTheWholeGroupEvenWhatIgnoresSigterm) {
    testing_support::TempFolder folder;
    GuardedChild child("stubborn");
    std::string error;
    // The shell and a process it leaves in its group both ignore SIGTERM.
    ASSERT_TRUE(
        child.Start(kShell, {"-c", "trap '' TERM; sleep 300 & echo started; wait"}, folder / "log", nullptr, &error))
        << error;
    const pid_t group = child.Pid();
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Read(folder / "log").empty() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(GroupMembers(group).size(), 2u) << "the shell and its sleep";

    // Not yet ended when asked to wait a moment: it is still there afterwards.
    EXPECT_FALSE(child.WaitExit(0.2));
    EXPECT_TRUE(child.Running());

    const auto start = Clock::now();
    child.Stop(0.5);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (!GroupEnds(group, 5)) {
        ADD_FAILURE() << "SIGKILL after the grace period ends every member";
        ::kill(-group, SIGKILL);
    }
    EXPECT_LT(took, 5.0);
    EXPECT_EQ(::waitpid(group, nullptr, WNOHANG), -1) << "the child was reaped";
}

TEST(ChildGuardTest, WaitForChildGivesTheStatusOrKillsAndReapsAtTheDeadline) {
    const pid_t quick = ::fork();
    ASSERT_GE(quick, 0);
    if (quick == 0) ::_exit(3);
    const std::optional<int> status = testing_support::WaitForChild(quick, 20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 3);

    const pid_t stuck = ::fork();
    ASSERT_GE(stuck, 0);
    if (stuck == 0) {
        for (;;) ::pause();
    }
    const auto start = Clock::now();
    EXPECT_FALSE(testing_support::WaitForChild(stuck, 0.2));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0);
    EXPECT_EQ(::waitpid(stuck, nullptr, WNOHANG), -1) << "killed and reaped";
}

// A stand-in for a test process: it starts a guarded shell that leaves a process in its group,
// reports the group on `report`, and waits to be killed.
[[noreturn]] void StandInTest(int report, const std::filesystem::path& log) {
    ChildWatchdog watchdog;
    std::string error;
    if (!watchdog.Start(&error)) ::_exit(2);
    GuardedChild child("shell");
    if (!child.Start(kShell, {"-c", "sleep 300 & sleep 300"}, log, &watchdog, &error)) ::_exit(3);
    const pid_t group = child.Pid();
    [[maybe_unused]] const ssize_t n = ::write(report, &group, sizeof group);
    for (;;) ::pause();
}

TEST(ChildGuardTest, WhenTheTestIsKilledEverythingItStartedEnds) {
    testing_support::TempFolder folder;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t standIn = ::fork();
    ASSERT_GE(standIn, 0);
    if (standIn == 0) {
        ::close(fds[0]);
        StandInTest(fds[1], folder / "log");
    }
    ::close(fds[1]);
    pid_t group = -1;
    ASSERT_EQ(::read(fds[0], &group, sizeof group), static_cast<ssize_t>(sizeof group));
    ::close(fds[0]);
    // The shell's first sleep is in the background: only the watchdog's sweep ends it, since
    // the parent-death signal reaches the shell alone.
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (GroupMembers(group).size() < 2 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(GroupMembers(group).size(), 2u) << "the shell (or the sleep it became) and the other sleep";

    ::kill(standIn, SIGKILL);
    ::waitpid(standIn, nullptr, 0);
    if (!GroupEnds(group, 10)) {
        ADD_FAILURE() << "the group outlived the killed test";
        ::kill(-group, SIGKILL);
    }
}

}  // namespace
