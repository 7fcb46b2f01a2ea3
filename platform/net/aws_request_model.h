#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/serializable_dictionay.h"

namespace Tarkel::Net {

// One call for the transport, and one line of the offline request cache. Fields in the order they
// are written.
class AWSRequestModel {
public:
    std::string apiUrl;         // path below the backend base URL, such as "/crewers/login"
    std::string apiParameters;  // appended after apiUrl (the query part)
    SerializableDictionay<std::string, std::string> apiHeader;
    std::string apiPayload;           // body text, sent as UTF-8
    std::string apiMethod;            // "GET", or anything else for a POST
    bool isCached = false;            // may be written to the cache file when it does not get through
    std::string apiHeaderShadow;      // JSON text of apiHeader; see OnBeforeSerialize
    std::string shadowHash;           // the call hash, set when the call is first sent
    std::string basicGETOverrideURL;  // when not "", the live call goes to this URL instead

    AWSRequestModel() = default;
    // The header map is copied, so headers the transport adds never reach the caller's map;
    // no map gives an empty one.
    AWSRequestModel(std::string apiUrl, std::string apiParameters, const HeaderMap* header, std::string apiPayload,
                    std::string apiMethod, bool isCached, std::string basicGETOverrideURL);

    // Before writing: apiHeaderShadow := the JSON text of apiHeader.
    void OnBeforeSerialize();
    // After reading: apiHeader rebuilt from apiHeaderShadow.
    void OnAfterDeserialize();

    // The compact JSON form (one cache line, without its line feed). `leaveOut` names a header
    // left out of both header forms (the API key); "" keeps them all.
    std::string ToJson(std::string_view leaveOut = {}) const;
    // Reads a record written by ToJson; none when the text is not such a record.
    [[nodiscard]] static std::optional<AWSRequestModel> FromJson(std::string_view text);
};

}  // namespace Tarkel::Net
