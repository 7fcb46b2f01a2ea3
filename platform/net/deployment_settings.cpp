/*
 * Gathers the platform settings from a JSON file and the environment into one struct. Load() takes
 * the file's values first, lays non-empty environment variables over them and only then checks the
 * two URLs, so the check applies to whichever source won. A refused URL becomes empty, which
 * switches that service off, and leaves a message in problems. Current() keeps one loaded copy for
 * the whole process.
 */
#include "platform/net/deployment_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/net/url_policy.h"
#include "platform/net/json_text.h"

namespace Tarkel::Net {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Env() gives "" for an unset variable, so unset and empty ones are both passed over here. With
// none of the three set the path is empty and Load() reads no file.
std::filesystem::path SettingsFile() {
    if (std::string named = Env("GB_PLATFORM_CONFIG"); !named.empty()) return named;
    if (std::string config = Env("XDG_CONFIG_HOME"); !config.empty()) {
        return std::filesystem::path(config) / "groundbreaker" / "platform.json";
    }
    if (std::string home = Env("HOME"); !home.empty()) {
        return std::filesystem::path(home) / ".config" / "groundbreaker" / "platform.json";
    }
    return {};
}

std::string PercentEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a negative char would be out of range for isalnum and would index
    // before kHex. For example "+" is 0x2B, so its halves 2 and 11 give "%2B".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// An origin the HTTP client will talk to, without a trailing "/"; "" (and a problem) otherwise.
std::string CheckedOrigin(std::string url, const char* what, std::vector<std::string>& problems) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    // An unset URL is a normal state and adds no problem.
    if (url.empty()) return url;
    const engine::UrlCheck check = engine::CheckRequestUrl(url);
    if (!check.allowed) {
        problems.push_back(std::string("Platform settings: ignoring the ") + what + ": " + check.error);
        return "";
    }
    return url;
}

}  // namespace

DeploymentSettings DeploymentSettings::Load() {
    DeploymentSettings settings;
    const std::filesystem::path file = SettingsFile();
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so a missing
    // file just leaves the defaults.
    if (!file.empty() && std::filesystem::is_regular_file(file, error)) {
        std::ifstream stream(file);
        std::stringstream text;
        text << stream.rdbuf();
        const Json json = ParseJson(text.str());
        if (!json.is_object()) {
            settings.problems.push_back("Platform settings: " + file.string() + " is not a JSON object; it is ignored");
        } else {
            // A member that is missing or not a string leaves the field as it was.
            auto read = [&](const char* member, std::string& out) {
                if (auto value = json.find(member); value != json.end() && value->is_string()) {
                    out = value->get<std::string>();
                }
            };
            read("backendUrl", settings.backendUrl);
            read("backendApiKey", settings.backendApiKey);
            read("geocodingUrl", settings.geocodingUrl);
            read("geocodingKey", settings.geocodingKey);
        }
    }
    // An empty variable cannot clear a value that came from the file.
    auto override = [](const char* name, std::string& out) {
        if (std::string value = Env(name); !value.empty()) out = value;
    };
    override("GB_BACKEND_URL", settings.backendUrl);
    override("GB_BACKEND_API_KEY", settings.backendApiKey);
    override("GB_GEOCODING_URL", settings.geocodingUrl);
    override("GB_GEOCODING_KEY", settings.geocodingKey);

    settings.backendUrl = CheckedOrigin(settings.backendUrl, "backend URL", settings.problems);
    settings.geocodingUrl = CheckedOrigin(settings.geocodingUrl, "geocoding URL", settings.problems);
    return settings;
}

const DeploymentSettings& DeploymentSettings::Current() {
    // Initialised once, on the first call; later changes to the file or the environment are not
    // seen.
    static const DeploymentSettings current = Load();
    return current;
}

std::string DeploymentSettings::GeocodingTemplate() const {
    // The placeholders {lat} and {long} stay in the text for GetZipCode to fill in. The key is
    // encoded so that a character such as "&" cannot end its parameter, and a brace in it cannot
    // form a placeholder.
    if (geocodingUrl.empty()) return "";
    return geocodingUrl + "/maps/api/geocode/json?latlng={lat},{long}&key=" + PercentEncode(geocodingKey);
}

}  // namespace Tarkel::Net
