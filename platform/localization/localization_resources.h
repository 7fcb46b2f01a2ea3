#pragma once

#include <optional>
#include <string>

namespace Tarkel::Jobyard {

// Where the localisation manager gets its file and the device's language.
struct LocalizationResources {
    // The built-in text resource of that name ("content/localization/NAME.json"); none when there
    // is none.
    [[nodiscard]] static std::optional<std::string> LoadText(const std::string& name);
    static bool SystemLanguageIsSpanish();
};

}  // namespace Tarkel::Jobyard
