// The transport's two timed routines: the call routine sends the queued calls one at a time and
// hands each result to the listeners; the replay routine takes cached calls from the cache file
// one by one, waiting currentRetryTime before each. Both count their time-out in scaled frame
// time, so pausing the game pauses them. HTTP error statuses count as replies ("through"); only
// the absence of any reply is a failure.

#include "platform/net/aws_wrapper.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_folder.h"
#include "engine/io/text_file.h"
#include "engine/net/http_client.h"
#include "engine/net/net_system.h"
#include "engine/time/time.h"
#include "platform/net/request_cache_file.h"

namespace Tarkel::Net {
namespace {

constexpr std::string_view kHashAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

engine::HttpRequestPtr Send(const AWSRequestModel& request, const std::string& url) {
    engine::HttpClient& client = engine::HttpClient::Main();
    if (request.apiMethod == "GET") return client.Get(url);
    engine::HttpHeaderList headers;
    for (const auto& [name, value] : request.apiHeader.dict) headers.emplace_back(name, value);
    return client.Post(url, request.apiPayload, std::move(headers));
}

// One try of a prepared call: sends it, waits one frame at a time until the reply is done or
// timeOut seconds of scaled frame time have passed, and sets *through: any reply in time counts,
// an HTTP error status too. `what` names the call in the log ("API call", "cached API call").
engine::Routine SendAndWait(const AWSRequestModel& request, const std::string& url, std::string what,
                            engine::HttpRequestPtr* reply, bool* through) {
    const std::string hash = request.shadowHash;
    engine::HttpRequestPtr http = Send(request, url);
    *reply = http;
    bool timedOut = false;
    float timer = 0;
    while (!http->IsDone()) {
        timer += engine::Time::deltaTime;
        if (timer > AWSWrapper::timeOut) {
            timedOut = true;
            // Nobody will read the reply any more; free the connection.
            http->Cancel();
            break;
        }
        co_await engine::NextFrame();
    }
    if (timedOut) AWSWrapper::Log("AWSWrapper: " + what + " with hash " + hash + " timed out");

    const bool error = http->HasError();
    const long status = http->StatusCode();
    if (error) {
        *through = status > 0 && !timedOut;
        if (status <= 0) AWSWrapper::Log("AWSWrapper: " + what + " with hash " + hash + " is not through");
    } else {
        *through = !timedOut;
    }
}

}  // namespace

GB_REGISTER_COMPONENT(AWSWrapper);

void AWSWrapper::Log(std::string_view message) {
    if (isLog) engine::Log::Info(message);
}

int AWSWrapper::GetStatusCode(const std::optional<ReplyHeaders>& headers) { return Net::GetStatusCode(headers); }

void AWSWrapper::CreateInstance() {
    if (instance) return;
    engine::NetSystem::Install();
    engine::SceneObject* ghost = engine::SceneObject::Create("AWSWrapperGhost");
    AWSWrapper* wrapper = ghost->AddComponent<AWSWrapper>();
    instance = wrapper;
    wrapper->apiQueue.clear();
    if (isCache) wrapper->CachePath();
    wrapper->currentRetryTime = minRetryTime;

    static bool warned = false;
    if (!warned) {
        warned = true;
        for (const std::string& problem : DeploymentSettings::Current().problems) {
            engine::Log::Warning(problem);
        }
        if (rootUrl.empty()) {
            engine::Log::Warning("AWSWrapper: no backend address is set; platform calls stay offline");
        }
    }
}

std::string AWSWrapper::GenerateApiCallHashString() {
    std::string hash;
    hash.reserve(static_cast<std::size_t>(std::max(apiCallHashLength, 0)));
    for (int i = 0; i < apiCallHashLength; ++i) {
        // Not from the game's seeded source: a call made during a level must not change the
        // level's random numbers (a recording of it would no longer play the same).
        hash.push_back(kHashAlphabet[static_cast<std::size_t>(engine::Random::EntropyRange(0, 62))]);
    }
    return hash;
}

std::string AWSWrapper::ApiCall(AWSRequestModel request) {
    CreateInstance();
    AWSWrapper& wrapper = *instance;
    std::string hash = GenerateApiCallHashString();
    // A hash names its call to the listeners, so it must not repeat one still waiting.
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& [queued, ignored] : wrapper.apiQueue) taken = taken || queued == hash;
        if (taken) hash = GenerateApiCallHashString();
    }
    wrapper.apiQueue.emplace_back(hash, std::move(request));
    if (!engine::RoutineScheduler::IsRunning(wrapper.apiRoutine)) {
        auto [nextHash, next] = std::move(wrapper.apiQueue.front());
        wrapper.apiQueue.pop_front();
        wrapper.apiRoutine = wrapper.StartRoutine(wrapper.ApiCallRoutine(nextHash, std::move(next)));
    }
    return hash;
}

void AWSWrapper::PrepareRequest(AWSRequestModel& request) {
    request.apiHeader.dict.Set(contentTypeAlias, contentType);
    if (isUseApiKey && !request.apiHeader.dict.ContainsKey(apiKeyAlias)) {
        request.apiHeader.dict.Set(apiKeyAlias, apiKey);
    }
    if (request.apiPayload.empty()) request.apiPayload = "{}";
}

engine::Routine AWSWrapper::ApiCallRoutine(std::string hash, AWSRequestModel request) {
    PrepareRequest(request);
    request.shadowHash = hash;
    std::string url = rootUrl + request.apiUrl + request.apiParameters;
    if (!request.basicGETOverrideURL.empty()) url = request.basicGETOverrideURL;
    Log("AWSWrapper: API call started with hash " + hash + " to " + url);
    if (request.apiMethod == "GET") engine::Log::Info("Basic Get at: " + url);
    engine::HttpRequestPtr http;
    bool through = false;
    co_await SendAndWait(request, url, "API call", &http, &through);

    UpdateRetryTime(through);
    AWSResponseModel response = through ? AWSResponseModel(false, hash, http->Headers(), http->Text())
                                        : AWSResponseModel(true, hash, std::nullopt, "");
    onApiCallFinished.Invoke(response);
    if (through) Log("AWSWrapper: API call made with hash " + hash + " successful");

    // A listener may have taken the transport away with its scene.
    if (!IsAlive()) co_return;
    if (apiQueue.empty()) {
        apiRoutine = {};
    } else {
        auto [nextHash, next] = std::move(apiQueue.front());
        apiQueue.pop_front();
        apiRoutine = StartRoutine(ApiCallRoutine(nextHash, std::move(next)));
    }
    if (!through && request.isCached) CacheRequest(request);
    if (!engine::RoutineScheduler::IsRunning(cacheRoutine)) {
        UpdateRetryTime(true);
        cacheRoutine = StartRoutine(CacheCallRoutine());
    }
}

engine::Routine AWSWrapper::CacheCallRoutine() {
    while (true) {
        // The request stays in the file until its replay is over, so quitting while it waits or is
        // in flight loses nothing.
        std::optional<AWSRequestModel> request = PeekCachedRequest();
        if (!request) break;
        co_await engine::Seconds(currentRetryTime);

        PrepareRequest(*request);
        const std::string url = rootUrl + request->apiUrl + request->apiParameters;
        engine::HttpRequestPtr http;
        bool through = false;
        co_await SendAndWait(*request, url, "cached API call", &http, &through);
        UpdateRetryTime(through);
        if (!DecacheRequest()) {
            // The file could not be rewritten, so the call is still its first record: sending it
            // again every delay (or writing it twice) would repeat it. It waits for a later run.
            engine::Log::Warning("AWSWrapper: the request cache cannot be updated; replaying stops");
            break;
        }
        if (!through) {
            CacheRequest(*request);
        } else {
            Log("AWSWrapper: cached API call with hash " + request->shadowHash + " made successful");
        }
    }
    cacheRoutine = {};
}

const std::string& AWSWrapper::CachePath() {
    if (cacheFilePath.empty()) {
        cacheFilePath = (engine::DataFolder::Path() / (cacheFileName + ".json")).string();
        if (!engine::TextFile::Exists(cacheFilePath) && !engine::TextFile::WritePrivate(cacheFilePath, "")) {
            // A later write tries again; until then there is nothing cached to lose.
            engine::Log::Warning("AWSWrapper: cannot create the request cache " + cacheFilePath);
        }
    }
    return cacheFilePath;
}

void AWSWrapper::CacheRequest(const AWSRequestModel& request) {
    if (!isCache) return;
    // The lines hold the calls' bodies, sign-in tokens included: the file is the player's alone.
    const std::string& path = CachePath();
    std::string text = engine::TextFile::Read(path).value_or("");
    text += RequestCacheText::Line(request, apiKeyAlias);
    if (!engine::TextFile::WritePrivate(path, text)) {
        engine::Log::Warning("AWSWrapper: cannot write the request cache " + path);
    }
}

std::optional<RequestCacheText::Taken> AWSWrapper::ReadFirstCachedRequest() {
    if (!isCache) return std::nullopt;
    const std::optional<std::string> text = engine::TextFile::Read(CachePath());
    if (!text) return std::nullopt;
    // A replay carries the API key, so a record whose path could lead anywhere but the backend
    // (a hand edit, or a file from another build) is never sent.
    const std::string root = rootUrl;
    RequestCacheText::Taken taken = RequestCacheText::TakeFirst(
        *text, [&root](const AWSRequestModel& request) { return RequestCacheText::StaysOnBackend(request, root); });
    if (!taken.setAside.empty()) SetAside(taken.setAside);
    return taken;
}

void AWSWrapper::SetAside(const std::vector<std::string>& lines) {
    const std::string path = (engine::DataFolder::Path() / (cacheFileName + "-set-aside.json")).string();
    std::string text = engine::TextFile::Read(path).value_or("");
    for (const std::string& line : lines) text += line + "\n";
    if (!engine::TextFile::WritePrivate(path, text)) {
        // The lines stay in the cache file then: the next read sets them aside again.
        engine::Log::Warning("AWSWrapper: cannot keep damaged request cache lines in " + path);
        return;
    }
    engine::Log::Warning("AWSWrapper: moved " + std::to_string(lines.size()) +
                         " line(s) of the request cache that are no request for this backend to " + path);
}

bool AWSWrapper::DecacheRequest() {
    const std::optional<RequestCacheText::Taken> taken = ReadFirstCachedRequest();
    if (!taken) return true;
    if (!engine::TextFile::WritePrivate(CachePath(), taken->rest)) {
        engine::Log::Warning("AWSWrapper: cannot rewrite the request cache " + CachePath());
        return false;
    }
    return true;
}

std::optional<AWSRequestModel> AWSWrapper::PeekCachedRequest() {
    std::optional<RequestCacheText::Taken> taken = ReadFirstCachedRequest();
    if (!taken) return std::nullopt;
    if (!taken->setAside.empty()) {
        // The lines set aside leave the cache now, so the file starts with the one to replay.
        std::string kept = taken->request ? RequestCacheText::Line(*taken->request, {}) : "";
        if (!engine::TextFile::WritePrivate(CachePath(), kept + taken->rest)) {
            // The set-aside lines are kept twice then, never lost; the next read moves them again.
            engine::Log::Warning("AWSWrapper: cannot rewrite the request cache " + CachePath());
        }
    }
    return std::move(taken->request);
}

void AWSWrapper::UpdateRetryTime(bool success) {
    currentRetryTime = success ? minRetryTime : std::min(maxRetryTime, currentRetryTime * 2);
}

}  // namespace Tarkel::Net
