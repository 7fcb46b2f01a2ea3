// The account calls' reply handler: whatever the backend (or something pretending to be it)
// answers, for whichever call, the handler must log and carry on. Each input picks a call and a
// status with its first two bytes; the rest is the reply body. Nothing leaves this machine:
// requests that follow from a reply are refused unless they go to 127.0.0.1, and the transport
// is never polled, so not even those are sent.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/io/data_folder.h"
#include "engine/net/http_client.h"
#include "engine/net/url_policy.h"
#include "platform/net/advertisement_receiver.h"
#include "platform/net/aws_wrapper.h"
#include "platform/net/web_comms.h"

namespace {

using namespace Tarkel::Net;

class NullAds : public AdvertisementReceiver {
public:
    void LogIn() override {}
    void LogOut() override {}
    void ProcessReturnData(const Json& data) override { (void)data.dump(); }
};

NullAds ads;
std::string lastHash;

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetEchoToStderr(false);
    engine::SetLoopbackOnly(true);
    const auto folder = std::filesystem::temp_directory_path() / "gb-fuzz-reply-handler";
    std::filesystem::create_directories(folder);
    engine::DataFolder::SetPath(folder);
    AWSWrapper::rootUrl = "";  // every call fails at once, which hands us its hash
    AdvertisementReceiver::current = [] { return &ads; };
    WebComms::Init();
    AWSWrapper::onApiCallFinished.Add([](const AWSResponseModel& r) { lastHash = r.apiHash; });
}

// Makes a call of the chosen kind and returns the hash it was given.
std::string MakeCall(std::uint8_t kind) {
    switch (kind % 8) {
        case 0:
            WebComms::BasicLogin("fuzz@example.com", "pw");
            break;
        case 1:
            WebComms::GetProfile();
            break;
        case 2:
            WebComms::RegisterGame();
            break;
        case 3:
            WebComms::SendBadgeEvent("\"events\":[]");
            break;
        case 4:
            WebComms::SendGameData("\"events\":[]");
            break;
        case 5:
            WebComms::RequestRefreshToken();
            break;
        case 6:
            WebComms::SendCertificateEmail("fuzz@example.com", "F", "C");
            break;
        default:
            WebComms::SendGetAdRequest("Ad");
            break;
    }
    return lastHash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    if (size < 2) return 0;
    const std::string hash = MakeCall(data[0]);
    static const char* const kStatusLines[] = {"HTTP/1.1 200 OK", "HTTP/1.1 500 Internal Server Error",
                                               "HTTP/1.1 401 Unauthorized", "garbage"};
    const std::uint8_t pick = data[1] % 5;
    std::optional<ReplyHeaders> headers;
    if (pick < 4) headers = ReplyHeaders{{"STATUS", kStatusLines[pick]}};
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    WebComms::OnAPICallFinishedCallback(AWSResponseModel(!headers, hash, headers, body));
    // A fresh game for the next input: drops badge downloads, routines and scene objects.
    engine::Runtime::Reset();
    engine::HttpClient::Main().Reset();
    return 0;
}
