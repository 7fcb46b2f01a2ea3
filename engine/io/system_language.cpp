/*
 * Turns a POSIX locale value into an English language name and a lower-case code. Get walks the
 * environment variables in order and hands the first value that is not neutral to FromLocale,
 * which cuts off territory, encoding and modifier and looks the rest up in a fixed table. Nothing
 * is cached, so each call reads the environment again.
 */
#include "engine/io/system_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace engine {
namespace {

struct Entry {
    std::string_view code;
    std::string_view name;
};

// Matched exactly against a lower-cased code, so entries must be lower case. Several codes may
// share a name, as nb, nn and no do.
constexpr Entry kLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},   {"zh", "Chinese"},    {"cs", "Czech"},     {"da", "Danish"},     {"nl", "Dutch"},
    {"en", "English"},   {"et", "Estonian"},   {"fo", "Faroese"},   {"fi", "Finnish"},    {"fr", "French"},
    {"de", "German"},    {"el", "Greek"},      {"he", "Hebrew"},    {"hi", "Hindi"},      {"hu", "Hungarian"},
    {"is", "Icelandic"}, {"id", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},
    {"lv", "Latvian"},   {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"no", "Norwegian"},
    {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},    {"sr", "Serbian"},
    {"hr", "Croatian"},  {"sk", "Slovak"},     {"sl", "Slovenian"}, {"es", "Spanish"},    {"sv", "Swedish"},
    {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
};

bool IsNeutral(std::string_view locale) {
    // A variable set to nothing counts as neutral, so it does not end the search in Get.
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

}  // namespace

LanguageInfo SystemLanguage::FromLocale(std::string_view locale) {
    // "pt_BR.UTF-8@euro:pt" -> "pt"
    locale = locale.substr(0, locale.find(':'));
    if (IsNeutral(locale)) return {"English", "en"};
    const size_t end = locale.find_first_of("_.@-");
    std::string code(locale.substr(0, end));
    // The parameter is unsigned char because tolower is undefined for negative values.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& e : kLanguages)
        if (e.code == code) return {std::string(e.name), code};
    // The code survives an unknown language: "gl_ES" gives "Unknown" with "gl".
    return {"Unknown", code};
}

LanguageInfo SystemLanguage::Get() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value) continue;
        // LANGUAGE is a list of preferences; the first one counts.
        const std::string_view first = std::string_view(value).substr(0, std::string_view(value).find(':'));
        // Only the first entry is tested, so "C:de" moves on to the next variable.
        if (!IsNeutral(first)) return FromLocale(first);
    }
    return {"English", "en"};
}

}  // namespace engine
