// Load on a running groundbreaker-devserver, over kept-alive loopback connections. Run by
// bench/devserver_load.sh, which starts the server; by hand:
//
//   devserver_load --port 8787 --email ana@example.com --password-file pw.txt [--seconds 5]
//
// Four rounds, each one line of key=value figures on stdout:
//   reads           profile reads from `--readers` connections
//   reads_logins    the same reads with four sign-in loops beside them
//   events          one-event posts from `--writers` connections (each answered only once committed)
//   connections     profile reads from `--connections` connections open at once
// Every request loop is bounded by the round's time and stops by itself; it only talks to 127.0.0.1.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
// Registered for the account during set-up and named again in each posted event, so both must use
// the same value.
constexpr const char* kGame = "zidadarivor.digtrainer";

// Port, email and password start out unusable and have to come from the command line; the other
// defaults can stand. The API key and the number of sign-in loops have no option.
struct Options {
    int port = 0;
    std::string email;
    std::string password;
    std::string apiKey = "GroundbreakerDevServerLocalKey0000000000";
    double seconds = 5;
    int readers = 8;
    int writers = 64;
    int logins = 4;
    int connections = 512;
};

// What one loop did: the latency of each answered request, and the failures.
struct Tally {
    // Successful requests only; a failed one adds to errors and leaves no latency. 32 bits of
    // microseconds reach about 71 minutes, far beyond the timeouts set in Connect.
    std::vector<std::uint32_t> micros;
    std::uint64_t errors = 0;
};

// One client per loop, kept alive so that requests after the first skip the TCP handshake. The
// timeouts are in seconds and turn a silent server into a counted error, so the joins in RunLoops
// still come to an end.
std::unique_ptr<httplib::Client> Connect(const Options& options) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", options.port);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(5);
    client->set_read_timeout(10);
    client->set_write_timeout(10);
    return client;
}

// Posts a body; the reply's code, or -1 when there was no good answer.
int Post(httplib::Client& client, const Options& options, const char* path, const std::string& body) {
    auto result = client.Post(path, {{"x-api-key", options.apiKey}}, body, "application/json");
    if (!result || result->status != 200) return -1;
    // With exceptions off, a malformed body gives a discarded value, which fails the is_object
    // check below instead of throwing inside a load thread.
    const Json reply = Json::parse(result->body, nullptr, false);
    if (!reply.is_object() || !reply.contains("code") || !reply["code"].is_number_integer()) return -1;
    return reply["code"].get<int>();
}

std::string LoginBody(const Options& options) {
    return Json{{"email", options.email}, {"password", options.password}}.dump();
}

// `count` loops of `request` (which returns whether it succeeded), all started together and run for
// `seconds`. Each loop has its own connection, made before the clock starts.
std::vector<Tally> RunLoops(const Options& options, int count, double seconds,
                            const std::function<bool(httplib::Client&)>& request) {
    // Sized before any thread starts and not resized afterwards, so the reference each thread
    // takes stays valid. Each thread writes only its own element, which is why no lock is needed.
    std::vector<Tally> tallies(static_cast<std::size_t>(count));
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point deadline;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined before the return.
        threads.emplace_back([&, i] {
            Tally& tally = tallies[static_cast<std::size_t>(i)];
            auto client = Connect(options);
            // Any HTTP status will do here, even a 404; only a missing response counts as an
            // error.
            if (!client->Get("/pictures/warmup.png")) ++tally.errors;  // opens the connection
            ++ready;
            while (!go.load()) std::this_thread::yield();
            // Checked only between requests, so one begun just before the deadline is finished and
            // counted.
            while (Clock::now() < deadline) {
                const auto start = Clock::now();
                const bool ok = request(*client);
                const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
                if (ok) {
                    tally.micros.push_back(static_cast<std::uint32_t>(took.count()));
                } else {
                    ++tally.errors;
                }
            }
        });
    }
    while (ready.load() < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The deadline is a plain variable, so it must be written before go is set: the atomic store
    // and load make it visible to the threads. In the other order a loop could read the unset
    // deadline and stop at once.
    deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    go = true;
    for (std::thread& thread : threads) thread.join();
    return tallies;
}

struct Summary {
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    std::uint64_t errors = 0;
};

// Merges all loops before sorting, so the percentiles describe single requests over the whole
// round, not averages of loops. With no successful request the percentiles stay 0.
Summary Summarise(const std::vector<Tally>& tallies, double seconds) {
    std::vector<std::uint32_t> all;
    Summary summary;
    for (const Tally& tally : tallies) {
        all.insert(all.end(), tally.micros.begin(), tally.micros.end());
        summary.errors += tally.errors;
    }
    std::sort(all.begin(), all.end());
    // Divides by the time asked for, not the time elapsed.
    summary.perSecond = static_cast<double>(all.size()) / seconds;
    if (!all.empty()) {
        // The upper middle for an even count: of 4 samples it takes index 2, the third smallest.
        // Dividing by 1000 turns microseconds into milliseconds.
        summary.p50 = all[all.size() / 2] / 1000.0;
        // With 200 samples this is index 198, the second largest; with 50 it is index 49, the
        // largest.
        summary.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)] / 1000.0;
    }
    return summary;
}

void Print(const char* round, int clients, const char* what, const Summary& summary) {
    std::printf("%-13s clients=%d %s=%.0f p50_ms=%.2f p99_ms=%.2f errors=%llu\n", round, clients, what,
                summary.perSecond, summary.p50, summary.p99, static_cast<unsigned long long>(summary.errors));
    // Shows each round's line as soon as it is done, even when stdout is a pipe and would
    // otherwise be buffered.
    std::fflush(stdout);
}

bool ParseOptions(int argc, char** argv, Options& options) {
    // Names and values alternate, so the index moves by two: --port at 1 with its number at 2, the
    // next name at 3.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--port") {
            // Text that is not a number gives 0, which the final check refuses.
            options.port = std::atoi(value.c_str());
        } else if (name == "--email") {
            options.email = value;
        } else if (name == "--password-file") {
            // Only the first line is used, without its newline. A file that cannot be opened
            // leaves the password empty, and the final check refuses that too.
            std::ifstream file(value);
            std::getline(file, options.password);
        } else if (name == "--seconds") {
            options.seconds = std::atof(value.c_str());
        } else if (name == "--readers") {
            options.readers = std::atoi(value.c_str());
        } else if (name == "--writers") {
            options.writers = std::atoi(value.c_str());
        } else if (name == "--connections") {
            options.connections = std::atoi(value.c_str());
        } else {
            std::cerr << "unknown option " << name << "\n";
            return false;
        }
    }
    return options.port > 0 && !options.email.empty() && !options.password.empty() && options.seconds > 0;
}

}  // namespace

// Returns 2 for bad options and 1 when the sign-in fails. Failed requests during the rounds do not
// change the exit code; they show in the errors figure.
int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: devserver_load --port N --email ADDRESS --password-file FILE [--seconds S]\n"
                     "       [--readers N] [--writers N] [--connections N]\n";
        return 2;
    }

    auto setup = Connect(options);
    // Posts directly because the token is in the reply's body, and the Post helper hands back only
    // the code.
    auto login = setup->Post("/crewers/login", {{"x-api-key", options.apiKey}}, LoginBody(options), "application/json");
    const Json signedIn = login ? Json::parse(login->body, nullptr, false) : Json();
    // The object check has to come first, since value() throws on any other kind of JSON,
    // including the null used when there was no answer.
    if (!signedIn.is_object() || signedIn.value("code", 0) != 10500) {
        std::cerr << "cannot sign in: " << (login ? login->body : httplib::to_string(login.error())) << "\n";
        return 1;
    }
    const std::string token = signedIn["data"]["accessToken"].get<std::string>();
    Post(*setup, options, "/crewers/registergame", Json{{"accessToken", token}, {"game", kGame}}.dump());

    // Bodies are built once and only read by the loops, so the cost of making JSON stays out of
    // the latencies.
    const std::string profile = Json{{"accessToken", token}}.dump();
    const auto read = [&](httplib::Client& client) {
        return Post(client, options, "/crewers/getprofile", profile) == 10600;
    };
    // The extra pair of braces around the event makes "events" an array holding one object.
    const std::string event =
        Json{{"accessToken", token},
             {"game", kGame},
             {"events",
              {{{"event", "levelUpdate"},
                {"data", {{"levelName", "dirt1"}, {"numberOfStars", 3}, {"usedSimpleControls", false}}}}}}}
            .dump();
    const auto write = [&](httplib::Client& client) { return Post(client, options, "/crewers/event", event) == 10800; };
    const std::string loginBody = LoginBody(options);
    const auto signIn = [&](httplib::Client& client) {
        return Post(client, options, "/crewers/login", loginBody) == 10500;
    };

    Print("reads", options.readers, "reads_per_s",
          Summarise(RunLoops(options, options.readers, options.seconds, read), options.seconds));

    // The sign-in loops run beside the reads, for the same time.
    std::vector<Tally> logins;
    // RunLoops blocks until its round is over, so the sign-ins need a thread of their own. Each
    // call has its own start gate, so the two sets begin close together but not at the same
    // instant.
    std::thread signing([&] { logins = RunLoops(options, options.logins, options.seconds, signIn); });
    const Summary readsBeside = Summarise(RunLoops(options, options.readers, options.seconds, read), options.seconds);
    // The thread assigns logins, so it must be joined before they are summarised below.
    signing.join();
    Print("reads_logins", options.readers, "reads_per_s", readsBeside);
    Print("logins", options.logins, "logins_per_s", Summarise(logins, options.seconds));

    Print("events", options.writers, "events_per_s",
          Summarise(RunLoops(options, options.writers, options.seconds, write), options.seconds));
    // Each connection is a thread of this process, so the default of 512 also loads the machine on
    // the client's side.
    Print("connections", options.connections, "reads_per_s",
          Summarise(RunLoops(options, options.connections, options.seconds, read), options.seconds));
    return 0;
}
