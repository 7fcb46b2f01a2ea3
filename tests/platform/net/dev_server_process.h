#pragma once

// Runs the groundbreaker-devserver executable as a child process for a test: its sub-commands to
// fill the database, and `serve` on a loopback port. Every run is guarded (child_guard.h): its
// output goes to a log file of its own, never to the test's, each wait has a deadline, and the
// server ends with the test however the test ends.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_guard.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

class DevServerProcess {
public:
    // How long a sub-command may take, and `serve` to start listening; generous for a loaded
    // two-core machine.
    static constexpr double kRunSeconds = 60;
    static constexpr double kServeSeconds = 30;

    explicit DevServerProcess(std::string executable) : executable_(std::move(executable)) {}
    ~DevServerProcess() { Stop(); }

    // Runs a sub-command to its end with `input` on its standard input; returns its exit code,
    // or -1 when it could not start or had not ended after kRunSeconds (it is then stopped).
    int Run(const std::vector<std::string>& args, const std::string& input = "") {
        GuardedChild command("devserver " + (args.empty() ? std::string() : args.front()));
        command.SetInput(input);
        std::string error;
        if (!command.Start(executable_, args, NextLog(), TestWatchdog(), &error)) {
            problems_ += error + "\n";
            return -1;
        }
        const std::optional<int> code = command.WaitExit(kRunSeconds);
        if (!code) {
            problems_ +=
                command.Name() + " had not ended after " + std::to_string(static_cast<int>(kRunSeconds)) + " s\n";
            command.Stop();
            return -1;
        }
        return *code;
    }

    // Starts `serve` on 127.0.0.1; port 0 takes a free one. Returns the port, or -1 when the
    // server did not start or wrote no port within kServeSeconds.
    int Serve(const std::string& database, int port, const std::string& apiKey, const std::string& portFile) {
        Stop();
        std::remove(portFile.c_str());
        std::string error;
        if (!server_.Start(executable_,
                           {"serve", "--db", database, "--port", std::to_string(port), "--port-file", portFile,
                            "--api-key", apiKey, "--quiet"},
                           NextLog(), TestWatchdog(), &error)) {
            problems_ += error + "\n";
            return -1;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kServeSeconds);
        while (std::chrono::steady_clock::now() < deadline && server_.Running()) {
            std::ifstream file(portFile);
            int bound = 0;
            if (file >> bound && bound > 0) return bound;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        problems_ += server_.Running() ? "the devserver wrote no port\n" : "the devserver ended before it listened\n";
        Stop();
        return -1;
    }

    // Stops the server: SIGTERM, SIGKILL after a grace period, and reaps it.
    void Stop() { server_.Stop(); }

    // What went wrong and the last lines of every run's log, for a failure's message.
    std::string Report() const {
        std::string text = problems_;
        for (int i = 1; i <= runs_; ++i) {
            const std::filesystem::path log = logs_ / ("devserver-" + std::to_string(i) + ".log");
            text += "---- " + log.filename().string() + " ----\n" + FileTail(log, 20);
        }
        return text;
    }

private:
    std::filesystem::path NextLog() { return logs_ / ("devserver-" + std::to_string(++runs_) + ".log"); }

    std::string executable_;
    TempFolder logs_;
    GuardedChild server_{"devserver serve"};
    std::string problems_;
    int runs_ = 0;
};

}  // namespace testing_support
