#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "platform/net/aws_request_model.h"
#include "platform/net/aws_response_model.h"
#include "platform/net/deployment_settings.h"
#include "platform/net/request_cache_file.h"
#include "platform/util/listener_list.h"

namespace Tarkel::Net {

// The listener type of AWSWrapper::onApiCallFinished.
using OnApiCallFinished = std::function<void(const AWSResponseModel&)>;

// The platform code's one HTTP transport. ApiCall queues a call and returns its hash at once; the
// calls go out one at a time in call order, each given up after timeOut seconds of scaled frame
// time, and every result reaches the listeners of onApiCallFinished. Calls marked isCached that do
// not get through can be kept in "request-cache.json" in the persistent data folder (when isCache
// is on) and are sent again later with a delay that doubles after each failure.
//
// The transport lives on a scene object it makes on first use ("AWSWrapperGhost") and goes with
// the scene, queued calls included.
class AWSWrapper : public engine::Component {
    GB_COMPONENT(AWSWrapper, engine::Component)

public:
    // Settings. The base URL and API key come from the deployment settings; with no base URL every
    // call fails as if there were no connection.
    static inline std::string rootUrl = DeploymentSettings::Current().backendUrl;
    static inline bool isUseApiKey = true;
    static inline std::string apiKey = DeploymentSettings::Current().backendApiKey;
    static inline float timeOut = 30;  // seconds of scaled game time
    static inline bool isCache = false;
    static inline std::string cacheFileName = "request-cache";
    static inline float minRetryTime = 1;   // seconds
    static inline float maxRetryTime = 64;  // seconds
    static inline bool isLog = false;
    static inline int apiCallHashLength = 10;
    static inline std::string apiKeyAlias = "x-api-key";
    static inline std::string contentTypeAlias = "Content-Type";
    static inline std::string contentType = "application/json";

    // The live transport, or empty.
    static inline engine::Handle<AWSWrapper> instance;
    static inline Jobyard::ListenerList<const AWSResponseModel&> onApiCallFinished;

    std::deque<std::pair<std::string, AWSRequestModel>> apiQueue;
    engine::RoutineHandle apiRoutine;
    std::string cacheFilePath;
    float currentRetryTime = 1;  // seconds before the next replay
    engine::RoutineHandle cacheRoutine;

    // Queues a call and returns its hash; the result arrives through onApiCallFinished.
    static std::string ApiCall(AWSRequestModel request);
    static void CreateInstance();
    // Writes to the engine log only when isLog is set.
    static void Log(std::string_view message);
    static int GetStatusCode(const std::optional<ReplyHeaders>& headers);

private:
    static std::string GenerateApiCallHashString();
    engine::Routine ApiCallRoutine(std::string hash, AWSRequestModel request);
    engine::Routine CacheCallRoutine();
    void CacheRequest(const AWSRequestModel& request);
    // The cache file's text split at its first request record for this backend (lines before it
    // that are none are kept aside with a warning); nullopt when the cache is off or the file
    // cannot be read.
    std::optional<RequestCacheText::Taken> ReadFirstCachedRequest();
    // Appends cache lines that cannot be replayed to "request-cache-set-aside.json" beside the cache.
    static void SetAside(const std::vector<std::string>& lines);
    // Takes the first request out of the cache file. False when the file cannot be rewritten
    // (it then stays as it was).
    [[nodiscard]] bool DecacheRequest();
    // The first request of the cache file, left in it.
    std::optional<AWSRequestModel> PeekCachedRequest();
    void UpdateRetryTime(bool success);

    // Steps 1 and 2 of a call: the content type and API key headers, and "{}" for no payload.
    static void PrepareRequest(AWSRequestModel& request);
    const std::string& CachePath();
};

}  // namespace Tarkel::Net
