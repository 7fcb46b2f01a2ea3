/*
 * Turns a call into one line of JSON text and back. ToJson works on a copy, so a call still in use
 * keeps its headers, and it writes the headers twice: as the apiHeader object and as text in
 * apiHeaderShadow. FromJson reads both, and the shadow wins when it holds a JSON object. Absent
 * members are tolerated, but a mistyped string or flag makes FromJson refuse the whole record.
 */
#include "platform/net/aws_request_model.h"

#include "platform/net/json_text.h"

namespace Tarkel::Net {
namespace {

// Takes the keys and vals lists, not dict, so after a change to dict the lists must be refreshed
// with OnBeforeSerialize first, as ToJson does.
Json HeaderObject(const SerializableDictionay<std::string, std::string>& header) {
    Json object = Json::object();
    object["keys"] = header.keys;
    object["vals"] = header.vals;
    return object;
}

// Reads {"keys": [...], "vals": [...]}; a missing or mistyped list reads as empty.
bool ReadHeaderObject(const Json& object, SerializableDictionay<std::string, std::string>& out) {
    // False leaves out untouched, so OnAfterDeserialize can keep the headers it already has.
    if (!object.is_object()) return false;
    auto readList = [&](const char* member, std::vector<std::string>& list) {
        auto found = object.find(member);
        if (found == object.end() || !found->is_array()) return;
        for (const Json& item : *found) {
            // Items are appended, so out should start with empty lists; items that are not strings
            // are skipped.
            if (item.is_string()) list.push_back(item.get<std::string>());
        }
    };
    readList("keys", out.keys);
    readList("vals", out.vals);
    out.OnAfterDeserialize();
    return true;
}

// False only for a member that is present but not a string: {"apiUrl": 5} fails, while {} passes
// here and leaves out as it was.
bool ReadString(const Json& object, const char* member, std::string& out) {
    auto found = object.find(member);
    if (found == object.end()) return true;  // absent members keep their defaults
    if (!found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

}  // namespace

// apiHeaderShadow and shadowHash start empty; OnBeforeSerialize fills the first, and the transport
// sets the second when it sends the call.
AWSRequestModel::AWSRequestModel(std::string apiUrl_, std::string apiParameters_, const HeaderMap* header,
                                 std::string apiPayload_, std::string apiMethod_, bool isCached_,
                                 std::string basicGETOverrideURL_)
    : apiUrl(std::move(apiUrl_)),
      apiParameters(std::move(apiParameters_)),
      apiHeader(header != nullptr ? SerializableDictionay<std::string, std::string>(*header)
                                  : SerializableDictionay<std::string, std::string>()),
      apiPayload(std::move(apiPayload_)),
      apiMethod(std::move(apiMethod_)),
      isCached(isCached_),
      basicGETOverrideURL(std::move(basicGETOverrideURL_)) {}

void AWSRequestModel::OnBeforeSerialize() {
    // The lists have to be current before HeaderObject turns them into the shadow text.
    apiHeader.OnBeforeSerialize();
    apiHeaderShadow = DumpJson(HeaderObject(apiHeader));
}

void AWSRequestModel::OnAfterDeserialize() {
    // A fresh dictionary, because ReadHeaderObject appends: reading into apiHeader would add the
    // shadow's entries to those FromJson has just read.
    SerializableDictionay<std::string, std::string> rebuilt;
    if (ReadHeaderObject(ParseJson(apiHeaderShadow), rebuilt)) apiHeader = std::move(rebuilt);
}

std::string AWSRequestModel::ToJson(std::string_view leaveOut) const {
    AWSRequestModel copy = *this;
    // Removed before OnBeforeSerialize, so the header is missing from both apiHeader and
    // apiHeaderShadow; any later and its value would still be written.
    if (!leaveOut.empty()) copy.apiHeader.dict.Remove(std::string(leaveOut));
    copy.OnBeforeSerialize();
    Json line = Json::object();
    line["apiUrl"] = copy.apiUrl;
    line["apiParameters"] = copy.apiParameters;
    line["apiHeader"] = HeaderObject(copy.apiHeader);
    line["apiPayload"] = copy.apiPayload;
    line["apiMethod"] = copy.apiMethod;
    line["isCached"] = copy.isCached;
    line["apiHeaderShadow"] = copy.apiHeaderShadow;
    line["shadowHash"] = copy.shadowHash;
    line["basicGETOverrideURL"] = copy.basicGETOverrideURL;
    return DumpJson(line);
}

std::optional<AWSRequestModel> AWSRequestModel::FromJson(std::string_view text) {
    const Json line = ParseJson(text);
    if (!line.is_object()) return std::nullopt;
    AWSRequestModel request;
    if (!ReadString(line, "apiUrl", request.apiUrl) || !ReadString(line, "apiParameters", request.apiParameters) ||
        !ReadString(line, "apiPayload", request.apiPayload) || !ReadString(line, "apiMethod", request.apiMethod) ||
        !ReadString(line, "apiHeaderShadow", request.apiHeaderShadow) ||
        !ReadString(line, "shadowHash", request.shadowHash) ||
        !ReadString(line, "basicGETOverrideURL", request.basicGETOverrideURL)) {
        return std::nullopt;
    }
    if (auto found = line.find("isCached"); found != line.end()) {
        if (!found->is_boolean()) return std::nullopt;
        request.isCached = found->get<bool>();
    }
    if (auto found = line.find("apiHeader"); found != line.end()) {
        // The result is ignored on purpose of the format: an apiHeader that is no object does not
        // spoil the record, unlike a mistyped string.
        ReadHeaderObject(*found, request.apiHeader);
    }
    // A record with nowhere to go is no request.
    if (request.apiUrl.empty() && request.apiParameters.empty()) return std::nullopt;
    // Runs last, since it needs apiHeaderShadow and replaces whatever was read from apiHeader.
    request.OnAfterDeserialize();
    return request;
}

}  // namespace Tarkel::Net
