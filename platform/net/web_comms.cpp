// Request bodies are built as text in the exact shape the backend documents (one space after each
// colon, none after a comma); every inserted value goes through JsonQuote so that a quotation mark
// in an e-mail address cannot break the body. Replies are told apart by the hash each call kept.

#include "platform/net/web_comms.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/base/log.h"
#include "platform/net/advertisement_receiver.h"
#include "platform/net/api_error_messages.h"
#include "platform/net/aws_wrapper.h"
#include "platform/net/current_crewer.h"
#include "platform/net/event_manager_base.h"
#include "platform/net/get_zip_code.h"
#include "platform/net/json_text.h"

namespace Tarkel::Net {
namespace {

void Info(const std::string& text) { engine::Log::Info(text); }
void LogCodeMessage(int code) { engine::Log::Info(APIErrorMessages::GetErrorMessage(code)); }

// Without a kept hash nothing matches, not even a reply whose hash is empty, so a kind of call
// that was never sent cannot claim a reply.
bool Matches(const std::optional<std::string>& kept, const std::string& hash) {
    return kept.has_value() && *kept == hash;
}

}  // namespace

// Every sending method calls this first, so the first request installs the headers and the reply
// listener, and later calls return at once. After UnInit the next request sets them up again.
void WebComms::Init() {
    if (initialized) return;
    initialized = true;
    _headers.Set("content-type", "application/json");
    _headers.Set("x-api-key", _key);
    listenerId = AWSWrapper::onApiCallFinished.Add(&WebComms::OnAPICallFinishedCallback);
    adHashStringMap.clear();
    APIErrorMessages::Init();
}

// Tokens and result codes survive this, so a later Init goes on with the same sign-in. Lowering
// the flag is what lets Init run its body again.
void WebComms::UnInit() {
    initialized = false;
    _headers.Clear();
    AWSWrapper::onApiCallFinished.Remove(listenerId);
    listenerId = 0;
    // Replies still on their way are no longer listened to; forget the calls they belong to.
    for (auto* hash :
         {&authHash, &profileHash, &registerHash, &eventHash, &gameDataHash, &refreshHash, &certificateHash}) {
        hash->reset();
    }
    adHashStringMap.clear();
    APIErrorMessages::UnInit();
}

// Before Init the key is only stored, and Init copies it into the headers. Afterwards the header
// must be replaced here, because Init does nothing while the flag is set.
void WebComms::SetKey(std::string key) {
    _key = std::move(key);
    if (initialized) _headers.Set("x-api-key", _key);
}

// Both emptiness tests are needed: ClearLogin leaves "" in the token while BasicLogout leaves no
// value, and each must count as signed out. A token without a player id is not enough either.
bool WebComms::LoggedIn() {
    const auto& crid = Jobyard::CurrentCrewer::crid;
    return accessToken.has_value() && !accessToken->empty() && crid.has_value() && !crid->empty();
}

void WebComms::ClearLogin() {
    accessToken = "";
    refreshToken = "";
}

std::string WebComms::Token() { return accessToken.value_or(""); }

// Keeps the hash that OnAPICallFinishedCallback later compares with the reply. Apart from
// advertisements each kind of call has one place for it, so a second call sent before the first
// reply replaces the hash and only the later reply is recognised.
void WebComms::Post(const std::string& path, const std::string& body, std::optional<std::string>* hashOut,
                    bool cached) {
    AWSRequestModel request(path, "", &_headers, body, "POST", cached, "");
    std::string hash = AWSWrapper::ApiCall(std::move(request));
    if (hashOut != nullptr) *hashOut = std::move(hash);
}

void WebComms::BasicLogin(const std::string& email, const std::string& password) {
    Init();
    Info("Login Request");
    loggingIn = true;
    // Back to pending before the call goes out; otherwise a waiting screen would take the status
    // of the previous attempt for this one.
    loginReplyStatus = 0;
    Post(loginURL, "{\"email\": " + JsonQuote(email) + ",\"password\": " + JsonQuote(password) + "}", &authHash);
}

void WebComms::GetProfile() {
    Init();
    Info("Get Profile Request");
    profileReplyStatus = 0;
    Post("/crewers/getprofile", "{\"accessToken\": " + JsonQuote(Token()) + "}", &profileHash);
}

void WebComms::RegisterGame() {
    Init();
    Info("Register Game Request");
    Post("/crewers/registergame", "{\"accessToken\": " + JsonQuote(Token()) + ",\"game\": " + JsonQuote(_game) + "}",
         &registerHash);
}

// eventData is spliced in as raw JSON, without JsonQuote, so it must consist of whole members with
// no outer braces and no comma at either end: "events": [] makes the body end in ,"events": []}
void WebComms::SendBadgeEvent(const std::string& eventData) {
    Init();
    Info("Badge Event Request");
    Post("/crewers/event",
         "{\"accessToken\": " + JsonQuote(Token()) + ",\"game\": " + JsonQuote(_game) + "," + eventData + "}",
         &eventHash, true);
}

// Uses the same path as SendBadgeEvent but its own hash, so the callback can pass over these
// replies without touching eventCode. gameData is raw JSON members here too.
void WebComms::SendGameData(const std::string& gameData) {
    Init();
    Info("Game Data Request");
    Post("/crewers/event",
         "{\"accessToken\": " + JsonQuote(Token()) + ",\"game\": " + JsonQuote(_game) + "," + gameData + "}",
         &gameDataHash, true);
}

void WebComms::RequestRefreshToken() {
    Init();
    Info("Refresh Request");
    loggingIn = true;
    Post("/crewers/refreshtoken",
         "{\"accessToken\": " + JsonQuote(Token()) + ",\"refreshToken\": " + JsonQuote(refreshToken.value_or("")) + "}",
         &refreshHash);
}

void WebComms::SendGetAdRequest(const std::string& AdID) {
    Init();
    std::string zip;
    // A signed-in crewer without a known postal code sends "", not "-1"; the location lookup is
    // not tried as a second source.
    if (LoggedIn()) {
        zip = Jobyard::CurrentCrewer::GetZipCode().value_or("");
    } else if (GetZipCode* lookup = GetZipCode::instance.Get()) {
        zip = lookup->zipCodeFromLocationServices;
    } else {
        zip = "-1";  // nobody signed in and no location lookup: the postal code is unknown
    }
    const std::string body =
        "{\"game\": " + JsonQuote(_game) + ",\"adid\": " + JsonQuote(AdID) + ",\"zip\": " + JsonQuote(zip) + "}";
    Info("Ad Request: " + body);
    // Several advertisement calls can be open at once, so each hash joins a list instead of
    // replacing the one before. Post fills any non-null hashOut, so the optional holds a value
    // when it is read below.
    std::optional<std::string> hash;
    Post("/crewers/getad", body, &hash);
    adHashStringMap.push_back(*hash);
}

void WebComms::SendCertificateEmail(const std::string& email, const std::string& firstName, const std::string& crid) {
    Init();
    Info("Email Certificate Request");
    Post("/crewers/sendcertificateemail",
         "{\"email\": " + JsonQuote(email) + ",\"firstName\": " + JsonQuote(firstName) +
             ",\"crid\": " + JsonQuote(crid) + ",\"gameID\": \"all\"}",
         &certificateHash);
}

void WebComms::SendCertificateEmailAll(const std::string& email, const std::string& firstName,
                                       const std::string& crid) {
    Init();
    Info("Email Certificate Request");
    Post("/crewers/sendcertificateemail",
         "{\"email\": " + JsonQuote(email) + ",\"firstName\": " + JsonQuote(firstName) +
             ",\"crid\": " + JsonQuote(crid) + ",\"gameID\": " + JsonQuote(_game) + "}",
         &certificateHash);
}

// The token goes first, so LoggedIn is already false when the advertisement receiver is told to
// fall back to defaults.
void WebComms::BasicLogout() {
    accessToken.reset();
    accessTokenExpireTime.reset();
    Jobyard::CurrentCrewer::ClearCrewer();
    if (AdvertisementReceiver* ads = AdvertisementReceiver::Current()) ads->LogOut();
}

// Reads the result code, then finds the call by its hash. The code stays 0 when the reply is not
// an object or has no integer "code" that fits an int. Stored result codes change only on status
// 200; a failed call leaves the earlier code in place.
void WebComms::OnAPICallFinishedCallback(const AWSResponseModel& response) {
    const int status = response.GetStatusCode();
    const Json reply = ParseJson(response.apiResponse);
    int code = 0;
    if (reply.is_object()) {
        auto member = reply.find("code");
        // A code beyond int is no result code of the backend; cutting it down could turn
        // 2^32 + 10500 into a sign-in success.
        if (member != reply.end() && member->is_number_integer()) {
            // Unsigned values need their own comparison: 18446744073709551615 read as a signed
            // 64-bit number would become -1 and pass the range test. Compared unsigned it exceeds
            // INT_MAX, so code stays 0.
            const bool fits = member->is_number_unsigned()
                                  ? member->get<std::uint64_t>() <= std::uint64_t{INT_MAX}
                                  : member->get<std::int64_t>() >= INT_MIN && member->get<std::int64_t>() <= INT_MAX;
            if (fits) code = static_cast<int>(member->get<std::int64_t>());
        }
    }
    const std::string& hash = response.apiHash;
    Info("OnAPICallFinishedCallback for: " + hash + "  SC: " + std::to_string(status));
    const Json noData;
    // A reference into reply, or to the null noData, without a copy; both outlive the branches
    // below. The contains test must come first, since operator[] on a const object requires the
    // key to exist.
    const Json& data = reply.is_object() && reply.contains("data") ? reply["data"] : noData;

    if (Matches(authHash, hash)) {
        if (status == 200) {
            // Any status 200 replaces the tokens, whatever the code says, so callers have to read
            // loginCode to learn whether the sign-in was accepted.
            loginCode = code;
            accessToken = MemberText(data, "accessToken");
            accessTokenExpireTime = MemberText(data, "expireDate");
            refreshToken = MemberText(data, "refreshToken");
            refreshTokenExpireTime = MemberText(data, "refreshTokenExpireDate");
            Info("Login Code: " + std::to_string(code));
        } else {
            engine::Log::Warning("Error for Login: " + std::to_string(status));
        }
        // Written last, so a screen that sees a non-zero value also finds the code and tokens in
        // place. Since 0 means pending, a status of 0 becomes -1, while 401 stays 401.
        loginReplyStatus = status == 0 ? -1 : status;
    } else if (Matches(profileHash, hash)) {
        if (status == 200) {
            getProfileCode = code;
            if (code == 10600) {
                // Must precede LogIn below: that starts a pass of advertisement requests, and
                // these take the postal code from the current crewer once LoggedIn holds.
                Jobyard::CurrentCrewer::ParseUserData(response.apiResponse);
                RegisterGame();
                if (AdvertisementReceiver* ads = AdvertisementReceiver::Current()) ads->LogIn();
            } else {
                LogCodeMessage(code);
            }
        } else {
            engine::Log::Warning("Error for GetProfile: " + std::to_string(status));
        }
        profileReplyStatus = status == 0 ? -1 : status;
    } else if (Matches(registerHash, hash)) {
        if (status == 200) {
            registerGameCode = code;
            LogCodeMessage(code);
            // Next link of the chain: 10600 on the profile led to this registration, and either
            // code here leads to the badge report. Other codes end the chain.
            if (code == 10700 || code == 10705) {
                Jobyard::EventManagerBase::SendBadgeEvent();
            } else {
                LogCodeMessage(code);
            }
        } else {
            engine::Log::Warning("Error for Register Game: " + std::to_string(status));
        }
    } else if (Matches(eventHash, hash)) {
        if (status == 200) {
            eventCode = code;
            if (code == 10800) {
                Jobyard::EventManagerBase::ParseEventReturnData(response.apiResponse);
            } else {
                LogCodeMessage(code);
            }
        } else {
            engine::Log::Warning("SendEvent error: " + std::to_string(status));
        }
    } else if (Matches(gameDataHash, hash)) {
        // The reply to a data event is not examined.
    } else if (Matches(refreshHash, hash)) {
        if (status == 200) {
            eventCode = code;
            if (code == 10900) {
                GetProfile();
            } else {
                LogCodeMessage(code);
            }
        } else {
            engine::Log::Warning("RequestRefreshToken error: " + std::to_string(status));
        }
    } else {
        if (Matches(certificateHash, hash)) {
            if (status == 200) {
                eventCode = code;
                if (code == 12200) {
                    Info(response.apiResponse);
                } else {
                    LogCodeMessage(code);
                }
            } else {
                engine::Log::Warning(std::to_string(status));
            }
        }
        if (std::find(adHashStringMap.begin(), adHashStringMap.end(), hash) != adHashStringMap.end()) {
            if (status == 200) {
                eventCode = code;
                if (code == 12300) {
                    if (AdvertisementReceiver* ads = AdvertisementReceiver::Current()) {
                        ads->ProcessReturnData(data);
                    }
                } else {
                    LogCodeMessage(code);
                }
            } else {
                engine::Log::Warning(std::to_string(status));
            }
            // Looked up again: the manager may have asked for more advertisements meanwhile.
            adHashStringMap.erase(std::find(adHashStringMap.begin(), adHashStringMap.end(), hash));
        }
    }
}

}  // namespace Tarkel::Net
