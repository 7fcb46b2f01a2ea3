#pragma once
#include <string>
#include <string_view>

namespace engine {

struct LanguageInfo {
    // English name of the language ("English", "Spanish"), "Unknown" when not recognised.
    std::string name;
    // ISO 639-1 code in lower case ("en", "es"), or the locale's own language part.
    std::string code;
};

// The user's language from the locale environment: the first of LANGUAGE (its first entry),
// LC_ALL, LC_MESSAGES and LANG that names a language. "C" and "POSIX" locales are skipped;
// no setting at all reads as English.
class SystemLanguage {
public:
    static LanguageInfo Get();
    // The language of one locale value such as "es_MX.UTF-8" or "pt_BR:pt".
    static LanguageInfo FromLocale(std::string_view locale);
};

}  // namespace engine
