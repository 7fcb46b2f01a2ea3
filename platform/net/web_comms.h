#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/net/aws_response_model.h"
#include "platform/net/deployment_settings.h"
#include "platform/net/game_identifiers.h"
#include "platform/net/serializable_dictionay.h"

namespace Tarkel::Net {

// The client of the platform backend: builds the JSON body of every account call, sends it
// through AWSWrapper, recognises each reply by its hash, keeps the sign-in tokens and chains the
// calls of a sign-in (profile, game registration, badge report, advertisements). All state is
// static and lives for the whole process; nothing of a sign-in is stored. Tokens and passwords
// are never logged.
class WebComms {
public:
    static inline bool initialized = false;
    // "zidadarivor." + the game's identifier.
    static inline std::string _game = "zidadarivor." + Jobyard::GameIdentifiers::gameID;
    static inline std::optional<std::string> accessToken;
    static inline std::optional<std::string> refreshToken;
    // Result code of the latest reply of each kind; eventCode also takes the codes of refresh,
    // certificate and advertisement replies.
    static inline int loginCode = 0;
    static inline int getProfileCode = 0;
    static inline int registerGameCode = 0;
    static inline int eventCode = 0;
    // Set when a sign-in or refresh call goes out; never cleared here.
    static inline bool loggingIn = false;
    // HTTP status of the latest sign-in and profile replies (-1: no reply at all), 0 while the
    // call is on its way: a sign-in screen waits on them.
    static inline int loginReplyStatus = 0;
    static inline int profileReplyStatus = 0;

    static void Init();
    static void UnInit();
    // Replaces the backend API key sent in "x-api-key" (a deployment setting).
    static void SetKey(std::string key);
    // A token and a player id are both known.
    static bool LoggedIn();
    static void ClearLogin();

    static void BasicLogin(const std::string& email, const std::string& password);
    static void GetProfile();
    static void RegisterGame();
    static void RequestRefreshToken();
    // eventData: the "events" fragment (EventManagerBase builds it).
    static void SendBadgeEvent(const std::string& eventData);
    static void SendGameData(const std::string& gameData);
    static void SendGetAdRequest(const std::string& AdID);
    static void SendCertificateEmail(const std::string& email, const std::string& firstName, const std::string& crid);
    static void SendCertificateEmailAll(const std::string& email, const std::string& firstName,
                                        const std::string& crid);
    static void BasicLogout();

    // The transport's listener: matches a reply to the call that asked for it.
    static void OnAPICallFinishedCallback(const AWSResponseModel& response);

private:
    // cached: the call may wait in the offline request cache when it does not get through (the
    // progress reports: a result earned offline still reaches the platform later).
    static void Post(const std::string& path, const std::string& body, std::optional<std::string>* hashOut,
                     bool cached = false);
    static std::string Token();

    static inline std::string _key = DeploymentSettings::Current().backendApiKey;
    static inline HeaderMap _headers;
    static inline std::string loginURL = "/crewers/login";
    static inline std::optional<std::string> accessTokenExpireTime;
    static inline std::optional<std::string> refreshTokenExpireTime;
    static inline std::optional<std::string> authHash;
    static inline std::optional<std::string> profileHash;
    static inline std::optional<std::string> registerHash;
    static inline std::optional<std::string> eventHash;
    static inline std::optional<std::string> gameDataHash;
    static inline std::optional<std::string> refreshHash;
    static inline std::optional<std::string> certificateHash;
    static inline std::vector<std::string> adHashStringMap;
    static inline int listenerId = 0;
};

}  // namespace Tarkel::Net
