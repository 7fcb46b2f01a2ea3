#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/net/deployment_settings.h"

namespace Tarkel::Net {

// Turns a latitude and longitude into a postal code with a reverse-geocoding request and keeps it
// in zipCodeFromLocationServices ("-1" while unknown). The advertisement calls send it when nobody
// is signed in. It does not read the device position: a caller passes the coordinates.
class GetZipCode : public engine::Component {
    GB_COMPONENT(GetZipCode, engine::Component)

public:
    // The reply records; only results, address_components, types and long_name are read.
    struct location {
        std::string lat;
        std::string lng;
    };
    struct geometry {
        std::string location_type;
        GetZipCode::location location;
    };
    struct address_component {
        std::string long_name;
        std::string short_name;
        std::vector<std::string> types;
    };
    struct results {
        std::string formatted_address;
        GetZipCode::geometry geometry;
        std::vector<std::string> types;
        std::vector<address_component> address_components;
    };
    struct GoogleGeoCodeResponse {
        std::string status;
        std::vector<GetZipCode::results> results;

        // None when the text is not JSON or has no "results" member.
        [[nodiscard]] static std::optional<GoogleGeoCodeResponse> FromJson(std::string_view text);
    };

    static inline engine::Handle<GetZipCode> instance;
    std::string zipCodeFromLocationServices = "-1";

    void Awake() override;
    void Start() override;

    // Starts a lookup of the postal code at these coordinates (degrees).
    void GetAddress(float _lat, float _lon);

    // The request template; "{lat}" and "{long}" are filled in per lookup.
    const std::string& Url() const { return url; }
    void SetUrl(std::string value) { url = std::move(value); }

    // The postal code in a reply: the long_name of the last component of the first result typed
    // "postal_code", "" when it has none; none when there is no result.
    static std::optional<std::string> PostalCodeOf(const GoogleGeoCodeResponse& response);

private:
    engine::Routine Address();

    std::string lat;
    std::string longi;
    std::string url = DeploymentSettings::Current().GeocodingTemplate();
};

}  // namespace Tarkel::Net
