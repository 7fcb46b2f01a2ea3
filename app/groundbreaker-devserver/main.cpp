// groundbreaker-devserver: the local stand-in for the platform backend.
//
//   groundbreaker-devserver serve --db dev.sqlite --port 8787 [--api-key KEY] [--geocode-key KEY]
//   groundbreaker-devserver add-account --db dev.sqlite --email a@b.c --first-name Ana ...
//   groundbreaker-devserver add-ad --db dev.sqlite --adid MainMenuBanner --text "..." ...
//   groundbreaker-devserver add-demo-ads --db dev.sqlite
//   groundbreaker-devserver add-place --db dev.sqlite --lat 40.4 --lng -3.7 --postal-code 28013 ...
//
// The keys default to development values (see dev_server.h); GB_DEVSERVER_API_KEY and
// GB_DEVSERVER_GEOCODE_KEY set them from the environment.

#include <pthread.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/groundbreaker-devserver/dev_database.h"
#include "app/groundbreaker-devserver/dev_server.h"
#include "app/groundbreaker-devserver/password_hash.h"

namespace {

// Blocks until SIGINT or SIGTERM arrives or the server stops listening by itself. Returns 1 when
// the port cannot be bound and 0 after a stop; a DatabaseError passes through to the handler in
// main().
int Serve(const std::string& dbPath, int port, const std::string& portFile, devserver::DevServerSettings settings) {
    // SIGINT and SIGTERM are taken by a waiting thread, which stops the server cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the signal mask, so the signals are blocked before the database, the
    // server and the waiter are created. A thread left with them unblocked could receive one, and
    // its default action would end the process before Stop() runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Declared before the server, which is built on a reference to it: locals are destroyed in
    // reverse order, so the server goes first.
    devserver::DevDatabase db(dbPath);
    devserver::DevServer server(db, std::move(settings));
    const int bound = server.Bind(port);
    if (bound < 0) {
        std::cerr << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // With --port 0 the number is known only after Bind(), so the file gets the bound port, not
    // the requested one. The temporary stream closes at the end of the statement, so the line is
    // written out before serving starts.
    if (!portFile.empty()) {
        std::ofstream(portFile) << bound << "\n";
    }
    std::cout << "groundbreaker-devserver listening on http://127.0.0.1:" << bound << std::endl;

    // sigwait() takes the blocked signal in an ordinary thread, so Stop() may lock or allocate,
    // which a signal handler could not do.
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        server.Stop();
    });
    server.Run();
    // Run() also returns when listening fails; wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::cout << "groundbreaker-devserver stopped" << std::endl;
    return 0;
}

}  // namespace

// Exit codes: 0 on success, 1 for a database error or a failed bind, 2 for an empty password; a
// command line that does not parse exits with CLI11's own code.
int main(int argc, char** argv) {
    CLI::App app{"Local stand-in for the Groundbreaker platform backend"};
    // Exactly one subcommand is accepted, so a single branch runs below and the five subcommands
    // can share dbPath.
    app.require_subcommand(1);

    std::string dbPath;
    int port = 0;
    std::string portFile;
    // Options write straight into these fields, so one that is not given keeps the default from
    // the struct.
    devserver::DevServerSettings settings;
    CLI::App* serve = app.add_subcommand("serve", "Answer the platform calls on 127.0.0.1");
    serve->add_option("--db", dbPath, "SQLite database file (created when missing)")->required();
    serve->add_option("--port", port, "TCP port on 127.0.0.1; 0 takes a free one")->required();
    serve->add_option("--port-file", portFile, "Write the port listened on to this file");
    // The command line wins over the environment variable, which wins over the built-in default.
    // The same holds for the geocoding key.
    serve->add_option("--api-key", settings.apiKey, "Value required in the x-api-key header")
        ->envname("GB_DEVSERVER_API_KEY");
    serve->add_option("--geocode-key", settings.geocodeKey, "Key required by the geocoding form")
        ->envname("GB_DEVSERVER_GEOCODE_KEY");
    serve->add_option("--access-ttl", settings.accessTtl, "Seconds an access token lives")->check(CLI::PositiveNumber);
    serve->add_option("--refresh-ttl", settings.refreshTtl, "Seconds a refresh token lives")
        ->check(CLI::PositiveNumber);
    bool quiet = false;
    serve->add_flag("--quiet", quiet, "Do not print a line per request");

    std::string email, password, firstName, lastName, zipCode, crid;
    bool passwordStdin = false;
    int iterations = devserver::kDefaultPasswordIterations;
    CLI::App* addAccount = app.add_subcommand("add-account", "Add a player account");
    addAccount->add_option("--db", dbPath, "SQLite database file")->required();
    addAccount->add_option("--email", email, "E-mail address (the sign-in name)")->required();
    auto* passwordOption = addAccount->add_option("--password", password, "Password (prefer --password-stdin)");
    // Giving both password options is a parse error, so neither silently overrides the other.
    addAccount->add_flag("--password-stdin", passwordStdin, "Read the password from standard input")
        ->excludes(passwordOption);
    addAccount->add_option("--first-name", firstName, "First name")->required();
    addAccount->add_option("--last-name", lastName, "Last name")->required();
    addAccount->add_option("--zip", zipCode, "Postal code")->required();
    addAccount->add_option("--crid", crid, "Player id (random when omitted)");
    // The upper limit equals kMaxIterations in password_hash.cpp. Change both together:
    // HashPassword() returns "" for a count above its own limit.
    addAccount->add_option("--iterations", iterations, "PBKDF2 rounds of the password hash")
        ->check(CLI::Range(1, 10000000));

    devserver::Ad ad;
    // Set before the option is added, because capture_default_str() copies the current value into
    // the help text.
    ad.game = devserver::DevDatabase::kDefaultGame;
    CLI::App* addAd = app.add_subcommand("add-ad", "Add an advertisement");
    addAd->add_option("--db", dbPath, "SQLite database file")->required();
    addAd->add_option("--game", ad.game, "Game identifier")->capture_default_str();
    addAd->add_option("--adid", ad.adid, "Advertisement id of the slot")->required();
    addAd->add_option("--zip", ad.zip, "Postal code it is for (empty: everybody)");
    addAd->add_option("--text", ad.text, "Text")->required();
    addAd->add_option("--sponsor-url", ad.sponsorUrl, "Sponsor's page");
    addAd->add_option("--url", ad.url, "Main picture (a /pictures/NAME.png path is served here)");
    addAd->add_option("--url2", ad.url2, "Secondary picture");

    CLI::App* addDemoAds = app.add_subcommand(
        "add-demo-ads", "Add an advertisement for each ad slot of the game, with this server's pictures and pages");
    addDemoAds->add_option("--db", dbPath, "SQLite database file")->required();
    devserver::Place place;
    CLI::App* addPlace = app.add_subcommand("add-place", "Add a place for the geocoding form");
    addPlace->add_option("--db", dbPath, "SQLite database file")->required();
    addPlace->add_option("--lat", place.lat, "Latitude")->required()->check(CLI::Range(-90.0, 90.0));
    addPlace->add_option("--lng", place.lng, "Longitude")->required()->check(CLI::Range(-180.0, 180.0));
    addPlace->add_option("--postal-code", place.postalCode, "Postal code")->required();
    addPlace->add_option("--locality", place.locality, "Town")->required();
    addPlace->add_option("--country", place.country, "Country")->required();

    // Returns from main() on a parse error or --help, so the code below sees only values that
    // passed the checks above.
    CLI11_PARSE(app, argc, argv);

    try {
        // Handled before the database is opened below, because Serve() opens its own. The flag is
        // inverted here: --quiet turns the request lines off.
        if (serve->parsed()) {
            settings.logRequests = !quiet;
            return Serve(dbPath, port, portFile, std::move(settings));
        }
        devserver::DevDatabase db(dbPath);
        if (addAccount->parsed()) {
            // Standard input is also read when neither password option is given. getline() drops
            // the newline, so piping in "secret" and a line end gives "secret"; an empty line or
            // end of input leaves the password empty and stops before any account is added.
            if (passwordStdin || password.empty()) std::getline(std::cin, password);
            if (password.empty()) {
                std::cerr << "add-account: the password is empty\n";
                return 2;
            }
            // Only this result goes to standard output, while errors go to standard error, so a
            // script can capture it.
            std::cout << db.AddAccount(email, password, firstName, lastName, zipCode, crid, iterations) << "\n";
        } else if (addAd->parsed()) {
            db.AddAd(ad);
        } else if (addDemoAds->parsed()) {
            // The ids the game's slots carry: the job screen's banner and the result screens'.
            const std::pair<const char*, const char*> demo[] = {
                {"TaskSelectBanner", "Diggers for hire: book a machine today"},
                {"ResultScreen", "Well dug! Our crews are hiring operators"},
            };
            // The picture paths follow from the id: TaskSelectBanner gets
            // "/ads/TaskSelectBanner-banner.png" as its main picture and
            // "/ads/TaskSelectBanner.png" as its secondary one.
            for (const auto& [adid, text] : demo) {
                devserver::Ad demoAd;
                demoAd.game = devserver::DevDatabase::kDefaultGame;
                demoAd.adid = adid;
                demoAd.text = text;
                demoAd.sponsorUrl = "/pages/sponsor";
                demoAd.url = std::string("/ads/") + adid + "-banner.png";
                demoAd.url2 = std::string("/ads/") + adid + ".png";
                db.AddAd(demoAd);
            }
        } else if (addPlace->parsed()) {
            db.AddPlace(place);
        }
    } catch (const devserver::DatabaseError& error) {
        std::cerr << "database error: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
