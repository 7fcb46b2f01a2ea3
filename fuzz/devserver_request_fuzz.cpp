// The devserver's request bodies: whatever a player's game (or anything else on the machine) posts to
// a /crewers/ call, the server must answer with JSON and keep serving. The first byte of an input
// picks the call, the rest is the body. Bodies nested deeper than the bound must be refused with 400;
// every other answer is status 200 with a result code. No socket is opened: the handlers are driven
// directly against a database file in a scratch folder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "app/groundbreaker-devserver/bounded_json.h"
#include "app/groundbreaker-devserver/dev_database.h"
#include "app/groundbreaker-devserver/dev_server.h"

namespace {

const char* const kCalls[] = {
    "/crewers/login",        "/crewers/getprofile", "/crewers/registergame",        "/crewers/event",
    "/crewers/refreshtoken", "/crewers/getad",      "/crewers/sendcertificateemail"};

devserver::DevServer& Server() {
    // Made once and never destroyed: the process ends straight from the fuzzing loop.
    static devserver::DevServer* server = [] {
        const auto folder = std::filesystem::temp_directory_path() / "gb-fuzz-devserver-request";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        auto* db = new devserver::DevDatabase((folder / "dev.sqlite").string());
        db->AddAccount("ana@example.com", "dig", "Ana", "Ruiz", "28013", "crid0", 1);
        devserver::DevServerSettings settings;
        settings.logRequests = false;
        return new devserver::DevServer(*db, settings);
    }();
    return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* path = kCalls[data[0] % std::size(kCalls)];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const devserver::PostAnswer answer = Server().AnswerPost(path, body);

    const nlohmann::json reply = nlohmann::json::parse(answer.body, nullptr, false);
    if (!reply.is_object() || !reply.contains("message") || !reply["message"].is_string()) std::abort();
    const bool tooDeep = devserver::ParseBoundedJson<nlohmann::json>(body).status == devserver::JsonRead::TooDeep;
    if (tooDeep) {
        if (answer.status != 400 || reply.contains("code")) std::abort();
    } else if (answer.status != 200 || !reply.contains("code") || !reply["code"].is_number_integer()) {
        std::abort();
    }
    return 0;
}
