#pragma once

// Runs the groundbreaker-devserver executable as a child process for a test: its sub-commands to
// fill the database, and `serve` on a loopback port.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

class DevServerProcess {
public:
    explicit DevServerProcess(std::string executable) : executable_(std::move(executable)) {}
    ~DevServerProcess() { Stop(); }

    // Runs a sub-command to its end with `input` on its standard input; returns its exit code.
    int Run(const std::vector<std::string>& args, const std::string& input = "") {
        int in[2];
        if (pipe(in) != 0) return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const pid_t pid = Spawn(args, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        if (!input.empty()) {
            [[maybe_unused]] ssize_t written = write(in[1], input.data(), input.size());
        }
        close(in[1]);
        if (pid <= 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts `serve` on 127.0.0.1; port 0 takes a free one. Returns the port, or -1.
    int Serve(const std::string& database, int port, const std::string& apiKey, const std::string& portFile) {
        std::remove(portFile.c_str());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_ = Spawn({"serve", "--db", database, "--port", std::to_string(port), "--port-file", portFile, "--api-key",
                      apiKey, "--quiet"},
                     &actions);
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ <= 0) return -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream file(portFile);
            int bound = 0;
            if (file >> bound && bound > 0) return bound;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    // Stops the server (SIGTERM) and waits for it.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
        std::vector<std::string> all = {executable_};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, executable_.c_str(), actions, nullptr, argv.data(), environ) != 0) return -1;
        return pid;
    }

    std::string executable_;
    pid_t pid_ = -1;
};

}  // namespace testing_support
