#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/localization/language.h"

namespace game {

// The game's own texts in the player's language. Scenes and code write their texts in English;
// the table content/localization/GameTexts.json gives each English text its Spanish one, and
// every label shows the text of its source in the language chosen (through the label's text
// hook), so no scene needs a key of its own. The platform's key-based texts
// (TJYLocalizationFile) are kept in the same language.
//
// A text that holds numbers ("ROUND 3", "Time - 03:07") is found through its entry with
// placeholders ("ROUND {0}", "Time - {0}:{1}"); line breaks ("\n", "\n\n" or the token "NEWLINE")
// count alike, so one entry serves a text wherever it is shown.
class GameTexts {
public:
    using Language = Tarkel::Jobyard::Language;

    struct Entry {
        std::string English;
        std::string Spanish;
    };

    // Reads the table (content/localization/GameTexts.json and the platform's file), installs
    // the label hook, applies the stored language ("LanguageChoice", else the system's) and the
    // stored text size. Lasts for the process; a fresh game keeps it.
    static void Install();
    // Builds the table from a file's text; false (with an error) when it does not read.
    static bool LoadFrom(std::string_view gameTexts, std::string_view platformTexts);

    static Language Current();
    // Shows every text in this language from the next frame and, with store, keeps the choice.
    static void SetLanguage(Language language, bool store = true);
    // The language the player chose, else the system's.
    static Language StoredOrSystemLanguage();

    // The text of a source in the current language; none when it is English or not in the table.
    static std::optional<std::string> Translate(std::string_view source);
    // The same in a given language (English gives the source).
    static std::optional<std::string> TranslateTo(std::string_view source, Language language);
    // The source in the current language, or the source itself: for texts code shows other than
    // through a label.
    static std::string Tr(std::string_view source);
    // Whether the table has the source (directly or with its numbers as placeholders).
    static bool Has(std::string_view source);
    // Whether a shown text is one of the table's Spanish texts (numbers filled in).
    static bool IsSpanishText(std::string_view shown);
    static const std::vector<Entry>& Entries();

    // The stored setting that keeps the player's choice: 0 English, 1 Spanish.
    static constexpr std::string_view kChoiceKey = "LanguageChoice";
};

}  // namespace game
