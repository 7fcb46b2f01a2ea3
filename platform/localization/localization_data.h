#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarkel::Jobyard {

// One text in both languages.
struct LocalizationItem {
    std::string Key;
    std::string English;
    std::string Spanish;
};

// The localisation file: {"items": [{"Key": ..., "English": ..., "Spanish": ...}, ...]}.
struct LocalizationData {
    std::vector<LocalizationItem> items;

    // None when the text is not a JSON object. A missing "items" reads as none at all; an element
    // that is not an object is skipped; a missing or non-text member reads as "".
    [[nodiscard]] static std::optional<LocalizationData> FromJson(std::string_view text);
};

}  // namespace Tarkel::Jobyard
