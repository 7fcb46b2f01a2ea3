#pragma once
// Single values out of the JSON objects of a content file (animation controllers, sound recipes):
// a missing key gives the fallback; a value of the wrong kind gives a warning that names the file
// and the entry, and the fallback, so one typo does not take the whole file down.
#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/base/log.h"

namespace engine {

class JsonValueReader {
public:
    using Json = nlohmann::ordered_json;

    // kind names the sort of file in warnings ("Sound recipe"), source the file itself.
    JsonValueReader(std::string_view kind, std::string_view source)
        : prefix(std::string(kind) + " " + std::string(source) + ": ") {}

    void Warn(const std::string& what) const { Log::Warning(prefix + what); }

    float Number(const Json& obj, const char* key, float fallback, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        // A float holds less than a double: 1e300 would become infinity.
        if (!it->is_number() || !(std::abs(it->get<double>()) <= std::numeric_limits<float>::max())) {
            Warn(where + ": \"" + key + "\" must be a number");
            return fallback;
        }
        return it->get<float>();
    }

    // The same, held to lo..hi: a value outside is clamped with a warning.
    float Number(const Json& obj, const char* key, float fallback, const std::string& where, float lo, float hi) const {
        auto it = obj.find(key);
        if (it == obj.end() || !it->is_number() || !(std::abs(it->get<double>()) <= std::numeric_limits<float>::max()))
            return Number(obj, key, fallback, where);
        const float v = it->get<float>();
        if (v < lo || v > hi) {
            const float clamped = std::clamp(v, lo, hi);
            Warn(where + ": \"" + key + "\" " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                 std::to_string(hi) + "; " + std::to_string(clamped) + " is used");
            return clamped;
        }
        return v;
    }

    bool Bool(const Json& obj, const char* key, bool fallback, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_boolean()) {
            Warn(where + ": \"" + key + "\" must be true or false");
            return fallback;
        }
        return it->get<bool>();
    }

    std::string String(const Json& obj, const char* key, const std::string& fallback, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_string()) {
            Warn(where + ": \"" + key + "\" must be a string");
            return fallback;
        }
        return it->get<std::string>();
    }

private:
    std::string prefix;
};

}  // namespace engine
