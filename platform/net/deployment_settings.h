#pragma once

#include <string>
#include <vector>

namespace Tarkel::Net {

// Where this installation's platform backend and geocoding service are, and their keys. Read once
// from the settings file "platform.json" in the configuration folder ($XDG_CONFIG_HOME/groundbreaker,
// else ~/.config/groundbreaker; GB_PLATFORM_CONFIG names another file), then from the environment
// (GB_BACKEND_URL, GB_BACKEND_API_KEY, GB_GEOCODING_URL, GB_GEOCODING_KEY), which wins. When no
// backend URL is set the platform client stays offline. The file reads:
//
//   {"backendUrl": "https://...", "backendApiKey": "...",
//    "geocodingUrl": "https://...", "geocodingKey": "..."}
struct DeploymentSettings {
    std::string backendUrl;     // an https origin (or loopback http), without a trailing "/"
    std::string backendApiKey;  // sent as "x-api-key"
    std::string geocodingUrl;   // origin of the reverse-geocoding service
    std::string geocodingKey;
    std::vector<std::string> problems;  // warnings found while reading; never contain a key

    bool HasBackend() const { return !backendUrl.empty(); }
    bool HasGeocoding() const { return !geocodingUrl.empty(); }

    // Reads the file and the environment now.
    [[nodiscard]] static DeploymentSettings Load();
    // The settings of this process, read on first use.
    static const DeploymentSettings& Current();
    // The geocoding request template: origin + "/maps/api/geocode/json?latlng={lat},{long}&key=" +
    // the key; "" when no geocoding service is set.
    std::string GeocodingTemplate() const;
};

}  // namespace Tarkel::Net
