// The game's text table. Each source is reduced to a canonical form before it is looked up:
// the token "NEWLINE" and every run of line breaks become one '\n', so a text written once in
// the table matches the label whatever breaks the screen puts in. When the exact text is not
// in the table, its numbers are replaced by placeholders {0}, {1}, ... and that form is looked
// up; the translation gets the numbers back and the source's own line breaks, in order.
#include "game/localization/game_texts.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/content_root.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/io/player_prefs.h"
#include "engine/io/system_language.h"
#include "engine/io/text_file.h"
#include "engine/reflect/bounded_json.h"
#include "engine/ui/widgets/text.h"
#include "game/localization/text_size.h"
#include "platform/localization/tjy_localization_manager.h"

namespace game {
namespace {

struct Canonical {
    std::string text;
    std::vector<std::string> breaks;   // the source's line breaks, in order
    std::vector<std::string> numbers;  // with placeholders: the numbers taken out
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Canonical Canonicalize(std::string_view source) {
    Canonical out;
    out.text.reserve(source.size());
    static constexpr std::string_view token = "NEWLINE";
    size_t i = 0;
    while (i < source.size()) {
        if (source[i] == '\n' || source.substr(i, token.size()) == token) {
            std::string run;
            while (i < source.size()) {
                if (source[i] == '\n') {
                    run += '\n';
                    ++i;
                } else if (source.substr(i, token.size()) == token) {
                    run += token;
                    i += token.size();
                } else {
                    break;
                }
            }
            out.text += '\n';
            out.breaks.push_back(std::move(run));
            continue;
        }
        out.text += source[i++];
    }
    return out;
}

// Numbers (an optional minus right before the digits, digits, an optional fraction) become
// {0}, {1}, ...
std::string WithPlaceholders(const std::string& text, std::vector<std::string>& numbers) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const bool minus = text[i] == '-' && i + 1 < text.size() && IsDigit(text[i + 1]) &&
                           (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])));
        if (IsDigit(text[i]) || minus) {
            size_t end = i + (minus ? 1 : 0);
            while (end < text.size() && IsDigit(text[end])) ++end;
            if (end + 1 < text.size() && text[end] == '.' && IsDigit(text[end + 1])) {
                ++end;
                while (end < text.size() && IsDigit(text[end])) ++end;
            }
            out += "{" + std::to_string(numbers.size()) + "}";
            numbers.emplace_back(text.substr(i, end - i));
            i = end;
            continue;
        }
        out += text[i++];
    }
    return out;
}

std::string FillPlaceholders(std::string text, const std::vector<std::string>& numbers) {
    for (size_t k = numbers.size(); k-- > 0;) {
        const std::string mark = "{" + std::to_string(k) + "}";
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + numbers[k].size()))
            text.replace(at, mark.size(), numbers[k]);
    }
    return text;
}

// Puts the source's own line breaks into a translation's canonical breaks, in order; a
// translation with more breaks than its source repeats the source's first kind.
std::string RestoreBreaks(const std::string& canonical, const std::vector<std::string>& breaks) {
    if (breaks.empty()) return canonical;
    std::string out;
    size_t k = 0;
    for (char c : canonical) {
        if (c != '\n') {
            out += c;
            continue;
        }
        std::string run = k < breaks.size() ? breaks[k] : breaks.front();
        ++k;
        // A break the screen has not replaced stays a break on the screen.
        std::string shown;
        for (size_t i = 0; i < run.size();) {
            if (run[i] == '\n') {
                shown += '\n';
                ++i;
            } else {
                shown += "NEWLINE";
                i += 7;
            }
        }
        out += shown;
    }
    return out;
}

struct Table {
    std::vector<GameTexts::Entry> entries;
    std::unordered_map<std::string, std::string> spanish;  // canonical English -> canonical Spanish
    std::unordered_set<std::string> spanishTexts;          // canonical Spanish, with placeholders
    GameTexts::Language current = GameTexts::Language::ENGLISH;
    bool installed = false;
};

Table& State() {
    static Table table;
    return table;
}

void Add(Table& table, const std::string& english, const std::string& spanish) {
    const std::string key = Canonicalize(english).text;
    const std::string value = Canonicalize(spanish).text;
    if (key.empty() || value.empty()) return;
    if (!table.spanish.emplace(key, value).second) return;
    table.spanishTexts.insert(value);
}

const std::string* Find(const Table& table, const Canonical& source, std::vector<std::string>& numbers) {
    auto found = table.spanish.find(source.text);
    if (found != table.spanish.end()) return &found->second;
    const std::string pattern = WithPlaceholders(source.text, numbers);
    if (numbers.empty()) return nullptr;
    found = table.spanish.find(pattern);
    return found != table.spanish.end() ? &found->second : nullptr;
}

// A text of several lines whose every line with a letter is found through `line` (lines
// without letters, "12" or "↕", stay as they are); none when one is not, or for one line.
bool HasLetter(const std::string& line) {
    for (unsigned char c : line)
        if (std::isalpha(c)) return true;
    return false;
}

template <typename LineLookup>
std::optional<std::string> ByLines(const std::string& canonical, LineLookup line) {
    if (canonical.find('\n') == std::string::npos) return std::nullopt;
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t end = canonical.find('\n', start);
        const std::string piece = canonical.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (HasLetter(piece)) {
            std::optional<std::string> shown = line(piece);
            if (!shown) return std::nullopt;
            out += *shown;
        } else {
            out += piece;
        }
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

// The platform's labels follow the game's language: the manager starts each scene in English.
class PlatformLanguageSync : public engine::EngineSystem {
public:
    PlatformLanguageSync() {
        Listen();
        engine::Runtime::AddSystem(this);
    }
    void OnReset() override { Listen(); }

private:
    static void Listen() {
        engine::SceneManager::AddSceneLoadedListener([](engine::Scene&) { ApplyToPlatform(); });
    }

public:
    static void ApplyToPlatform() {
        auto* manager = Tarkel::Jobyard::TJYLocalizationManager::instance.Get();
        if (manager && manager->GameLanguage() != State().current) manager->SetGameLanguage(State().current);
    }
};

}  // namespace

bool GameTexts::LoadFrom(std::string_view gameTexts, std::string_view platformTexts) {
    Table& table = State();
    table.entries.clear();
    table.spanish.clear();
    table.spanishTexts.clear();
    bool ok = true;
    const nlohmann::json game = engine::BoundedJson::Parse<nlohmann::json>(gameTexts);
    auto texts = game.is_object() ? game.find("texts") : game.end();
    if (!game.is_object() || texts == game.end() || !texts->is_array()) {
        engine::Log::Error("GameTexts: the table is not an object with a list \"texts\"; every text shows in English");
        ok = false;
    } else {
        for (const nlohmann::json& element : *texts) {
            if (!element.is_object()) continue;
            auto member = [&](const char* name) -> std::string {
                auto found = element.find(name);
                return found != element.end() && found->is_string() ? found->get<std::string>() : "";
            };
            Entry entry{member("English"), member("Spanish")};
            if (entry.English.empty() || entry.Spanish.empty()) {
                engine::Log::Warning("GameTexts: an entry without both texts is skipped: \"" + entry.English + "\"");
                continue;
            }
            Add(table, entry.English, entry.Spanish);
            table.entries.push_back(std::move(entry));
        }
    }
    // The platform's texts by their English, so a platform label shown in English elsewhere reads
    // the same in Spanish.
    const nlohmann::json platform = engine::BoundedJson::Parse<nlohmann::json>(platformTexts);
    if (platform.is_object()) {
        auto items = platform.find("items");
        if (items != platform.end() && items->is_array()) {
            for (const nlohmann::json& item : *items) {
                if (!item.is_object()) continue;
                auto english = item.find("English");
                auto spanish = item.find("Spanish");
                if (english == item.end() || spanish == item.end() || !english->is_string() || !spanish->is_string())
                    continue;
                Add(table, english->get<std::string>(), spanish->get<std::string>());
            }
        }
    }
    engine::Text::RefreshAll();
    return ok;
}

void GameTexts::Install() {
    Table& table = State();
    const auto folder = engine::ContentRoot::Get() / "localization";
    const std::string game = engine::TextFile::Read(folder / "GameTexts.json").value_or("");
    const std::string platform = engine::TextFile::Read(folder / "TJYLocalizationFile.json").value_or("");
    if (game.empty())
        engine::Log::Error("GameTexts: localization/GameTexts.json is missing; every text shows in English");
    LoadFrom(game, platform);
    if (!table.installed) {
        table.installed = true;
        static PlatformLanguageSync sync;
        engine::Text::SetTranslator([](std::string_view source) { return Translate(source); });
    }
    SetLanguage(StoredOrSystemLanguage(), false);
    TextSize::Apply(TextSize::Stored());
}

GameTexts::Language GameTexts::Current() { return State().current; }

void GameTexts::SetLanguage(Language language, bool store) {
    Table& table = State();
    table.current = language;
    if (store) engine::PlayerPrefs::SetInt(kChoiceKey, static_cast<int>(language));
    engine::Text::RefreshAll();
    PlatformLanguageSync::ApplyToPlatform();
}

GameTexts::Language GameTexts::StoredOrSystemLanguage() {
    const int stored = engine::PlayerPrefs::GetInt(kChoiceKey, -1);
    if (stored == 0) return Language::ENGLISH;
    if (stored == 1) return Language::SPANISH;
    return engine::SystemLanguage::Get().code == "es" ? Language::SPANISH : Language::ENGLISH;
}

std::optional<std::string> GameTexts::Translate(std::string_view source) { return TranslateTo(source, Current()); }

std::optional<std::string> GameTexts::TranslateTo(std::string_view source, Language language) {
    if (language == Language::ENGLISH) return std::nullopt;
    const Canonical canonical = Canonicalize(source);
    std::vector<std::string> numbers;
    const std::string* found = Find(State(), canonical, numbers);
    if (found) return RestoreBreaks(FillPlaceholders(*found, numbers), canonical.breaks);
    // A text the code puts together line by line (the controls help) is found line by line.
    std::optional<std::string> joined =
        ByLines(canonical.text, [](const std::string& line) -> std::optional<std::string> {
            std::vector<std::string> lineNumbers;
            const Canonical one{line, {}, {}};
            const std::string* part = Find(State(), one, lineNumbers);
            if (!part) return std::nullopt;
            return FillPlaceholders(*part, lineNumbers);
        });
    if (!joined) return std::nullopt;
    return RestoreBreaks(*joined, canonical.breaks);
}

std::string GameTexts::Tr(std::string_view source) {
    std::optional<std::string> shown = Translate(source);
    return shown ? std::move(*shown) : std::string(source);
}

bool GameTexts::Has(std::string_view source) {
    std::vector<std::string> numbers;
    return Find(State(), Canonicalize(source), numbers) != nullptr;
}

bool GameTexts::IsSpanishText(std::string_view shown) {
    const Table& table = State();
    const std::string canonical = Canonicalize(shown).text;
    if (table.spanishTexts.count(canonical)) return true;
    auto isSpanish = [&table](const std::string& text) {
        if (table.spanishTexts.count(text)) return true;
        std::vector<std::string> numbers;
        return table.spanishTexts.count(WithPlaceholders(text, numbers)) != 0;
    };
    if (isSpanish(canonical)) return true;
    return ByLines(canonical,
                   [&](const std::string& line) -> std::optional<std::string> {
                       return isSpanish(line) ? std::optional<std::string>(line) : std::nullopt;
                   })
        .has_value();
}

const std::vector<GameTexts::Entry>& GameTexts::Entries() { return State().entries; }

}  // namespace game
