/*
 * Turns the localisation file's JSON text into a list of items, checking the type of each value
 * before reading it. Only a root that is not an object fails the whole read; smaller defects cost
 * just the element or member concerned.
 */
#include "platform/localization/localization_data.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/bounded_json.h"

namespace Tarkel::Jobyard {

std::optional<LocalizationData> LocalizationData::FromJson(std::string_view text) {
    const nlohmann::json json = engine::BoundedJson::Parse<nlohmann::json>(text);
    if (!json.is_object()) return std::nullopt;
    LocalizationData data;
    auto items = json.find("items");
    if (items == json.end() || !items->is_array()) return data;
    for (const nlohmann::json& element : *items) {
        if (!element.is_object()) continue;
        auto text_of = [&](const char* member) -> std::string {
            auto found = element.find(member);
            return found != element.end() && found->is_string() ? found->get<std::string>() : "";
        };
        // The values follow the declaration order of LocalizationItem: key, English, Spanish.
        data.items.push_back({text_of("Key"), text_of("English"), text_of("Spanish")});
    }
    return data;
}

}  // namespace Tarkel::Jobyard
