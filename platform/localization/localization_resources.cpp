/*
 * Reads named localisation files from the content folder and tells whether the system language is
 * Spanish. LoadText checks the name first, and only then builds the path and reads the file.
 */
#include "platform/localization/localization_resources.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/content_root.h"
#include "engine/io/system_language.h"
#include "engine/io/text_file.h"

namespace Tarkel::Jobyard {
namespace {

std::filesystem::path ContentFolder() { return engine::ContentRoot::Get(); }

// Accepts ASCII letters, digits, underscore and hyphen only. "Menu_2" passes, while "../Menu"
// fails at its first dot, and so does a name that already carries ".json".
bool IsResourceName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> LocalizationResources::LoadText(const std::string& name) {
    // Resource names are plain words, so a name can never reach outside the content folder.
    if (!IsResourceName(name)) return std::nullopt;
    return engine::TextFile::Read(ContentFolder() / "localization" / (name + ".json"));
}

bool LocalizationResources::SystemLanguageIsSpanish() { return engine::SystemLanguage::Get().code == "es"; }

}  // namespace Tarkel::Jobyard
