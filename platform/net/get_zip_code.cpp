/*
 * Looks up a postal code for a pair of coordinates over HTTP. GetAddress() stores the coordinates
 * as text and starts the Address() routine, which fills the URL template, waits frame by frame for
 * the reply and passes it through FromJson() and PostalCodeOf(). The reply is read leniently:
 * missing or wrongly typed parts become empty text or lists, and only a missing "results" array
 * rejects it. A lookup that yields no result leaves the previous postal code in place.
 */
#include "platform/net/get_zip_code.h"

#include <cstdio>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/net/http_client.h"
#include "engine/net/net_system.h"
#include "platform/net/json_text.h"

namespace Tarkel::Net {
namespace {

std::string Text(const Json& object, const char* member) { return MemberText(object, member).value_or(""); }

std::vector<std::string> Strings(const Json& object, const char* member) {
    std::vector<std::string> out;
    if (!object.is_object()) return out;
    auto found = object.find(member);
    if (found == object.end() || !found->is_array()) return out;
    for (const Json& item : *found) {
        if (item.is_string()) out.push_back(item.get<std::string>());
    }
    return out;
}

// Decimal text with a point, whatever the process locale says.
std::string Decimal(float value) {
    char text[64];
    // Seven significant digits, so 40.7128 becomes "40.7128". A locale with a decimal comma would
    // write "40,7128", and that comma would clash with the one between the two coordinates in the
    // template.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == ',') *c = '.';
    }
    return text;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since it would match at every position.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

GB_REGISTER_COMPONENT(GetZipCode);

std::optional<GetZipCode::GoogleGeoCodeResponse> GetZipCode::GoogleGeoCodeResponse::FromJson(std::string_view text) {
    const Json json = ParseJson(text);
    // Text that is not JSON parses to a discarded value, which is no object and so ends here too.
    if (!json.is_object() || !json.contains("results") || !json["results"].is_array()) {
        return std::nullopt;
    }
    GoogleGeoCodeResponse response;
    response.status = Text(json, "status");
    for (const Json& item : json["results"]) {
        GetZipCode::results result;
        if (item.is_object()) {
            result.formatted_address = Text(item, "formatted_address");
            result.types = Strings(item, "types");
            if (auto geometry = item.find("geometry"); geometry != item.end() && geometry->is_object()) {
                result.geometry.location_type = Text(*geometry, "location_type");
                if (auto where = geometry->find("location"); where != geometry->end()) {
                    // Coordinates that arrive as JSON numbers are kept as their JSON text.
                    result.geometry.location.lat = Text(*where, "lat");
                    result.geometry.location.lng = Text(*where, "lng");
                }
            }
            if (auto parts = item.find("address_components"); parts != item.end() && parts->is_array()) {
                for (const Json& part : *parts) {
                    result.address_components.push_back(
                        {Text(part, "long_name"), Text(part, "short_name"), Strings(part, "types")});
                }
            }
        }
        // An item that is no object still adds a blank result, so positions match the reply;
        // PostalCodeOf() depends on which result is first.
        response.results.push_back(std::move(result));
    }
    return response;
}

std::optional<std::string> GetZipCode::PostalCodeOf(const GoogleGeoCodeResponse& response) {
    if (response.results.empty()) return std::nullopt;
    std::string postalCode;
    for (const address_component& component : response.results.front().address_components) {
        for (const std::string& type : component.types) {
            // The loop does not stop at a match, so with "10001" and later "10002" both typed
            // "postal_code" the answer is "10002".
            if (type == "postal_code") postalCode = component.long_name;
        }
    }
    return postalCode;
}

// Keeps a single instance: a second component destroys its own scene object and leaves the handle
// to the first untouched.
void GetZipCode::Awake() {
    if (instance && instance.Get() != this) {
        engine::Destroy(&sceneObject());
        return;
    }
    instance = this;
}

// Drops any value stored before Start(), so only a lookup that finishes later has a lasting
// effect.
void GetZipCode::Start() { zipCodeFromLocationServices = "-1"; }

void GetZipCode::GetAddress(float _lat, float _lon) {
    lat = Decimal(_lat);
    longi = Decimal(_lon);
    StartRoutine(Address());
}

// Works on a copy of the template, so url keeps its placeholders for the next lookup. The
// coordinates are read before the first wait; a later GetAddress() does not alter a request
// already sent.
engine::Routine GetZipCode::Address() {
    std::string requestUrl = url;
    ReplaceAll(requestUrl, "{lat}", lat);
    ReplaceAll(requestUrl, "{long}", longi);
    if (url.empty()) {
        engine::Log::Warning("GetZipCode: no geocoding service is set; the postal code stays unknown");
        co_return;
    }
    engine::NetSystem::Install();
    engine::HttpRequestPtr request = engine::HttpClient::Main().Get(requestUrl);
    while (!request->IsDone()) co_await engine::NextFrame();
    // The reply names a place, not a key; the URL (which carries the key) is not logged.
    engine::Log::Info("GetZipCode() data: " + request->Text());
    const std::optional<GoogleGeoCodeResponse> response = GoogleGeoCodeResponse::FromJson(request->Text());
    // A failed request ends here as well if its text is not a geocoding reply.
    if (!response) co_return;
    const std::optional<std::string> postalCode = PostalCodeOf(*response);
    if (!postalCode) co_return;
    engine::Log::Info(*postalCode);
    // This can be "", when the first result has no postal code; that differs from the "-1" of an
    // unknown one.
    zipCodeFromLocationServices = *postalCode;
}

}  // namespace Tarkel::Net
