/*
 * Keeps the settings as typed values in one shared in-memory state and exchanges them with a JSON
 * file. Getters and setters go through Loaded, which reads the file on first use and again when
 * its path changes, saving pending changes to the old file first. Changes mark the state dirty and
 * raise the revision; Save writes only a dirty state and clears the mark once the write succeeds.
 * There is no locking around the state.
 */
#include "engine/io/player_prefs.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/text_file.h"
#include "engine/reflect/bounded_json.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;
using Value = std::variant<int, float, std::string>;

// file is the path the values were read from, and Save writes there even if the data folder has
// moved since. revision and loads only ever go up, so a reader can compare them with a number it
// kept.
struct PrefsState {
    bool loaded = false;
    bool dirty = false;
    std::filesystem::path file;
    // std::less<> lets a string_view be looked up without building a string.
    std::map<std::string, Value, std::less<>> values;
    uint64_t revision = 0;
    uint64_t loads = 0;
    // The data folder's generation when the file was read.
    uint64_t folderGeneration = 0;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// A free name next to the settings file for keeping a bad copy.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + Timestamp();
    std::filesystem::path aside = base;
    // The timestamp counts whole seconds, so a second bad copy within one second gets "-1", the
    // next "-2".
    for (int i = 1; TextFile::Exists(aside); ++i) aside = base + "-" + std::to_string(i);
    return aside;
}

void Load(PrefsState& st) {
    st.values.clear();
    st.dirty = false;
    // Set before reading, so a missing or unreadable file still counts as loaded, with no values,
    // and is not tried again on every access.
    st.loaded = true;
    ++st.revision;
    ++st.loads;
    st.folderGeneration = DataFolder::Generation();
    st.file = PlayerPrefs::FilePath();
    TextFile::RemoveStaleTemporaries(st.file);
    auto text = TextFile::Read(st.file);
    if (!text) return;

    std::string why;
    Json root = BoundedJson::Parse<Json>(*text, &why);
    if (root.is_discarded() || !root.is_object()) {
        const auto aside = AsideName(st.file);
        const std::string reason = root.is_discarded() ? "it is not valid JSON: " + why : "it is not a JSON object";
        if (TextFile::Move(st.file, aside))
            Log::Warning("Settings file " + st.file.string() + " could not be read (" + reason + "); moved it to " +
                         aside.string() + " and started from the defaults");
        else
            Log::Warning("Settings file " + st.file.string() + " could not be read (" + reason +
                         ") and could not be moved aside; started from the defaults");
        return;
    }
    bool skipped = false;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const Json& v = *it;
        // Compared as 64 bits before narrowing: 3000000000 is above INT32_MAX, matches no branch
        // below either, and is skipped with a warning.
        if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
            st.values.emplace(it.key(), Value(v.get<int>()));
        else if (v.is_number_float() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max())
            st.values.emplace(it.key(), Value(v.get<float>()));
        else if (v.is_string())
            st.values.emplace(it.key(), Value(v.get<std::string>()));
        else {
            Log::Warning("Settings file " + st.file.string() + ": skipped \"" + it.key() + "\", which holds " +
                         (v.is_number() ? "a number out of range" : v.type_name()));
            skipped = true;
        }
    }
    if (skipped) {
        // The next save drops what was skipped; keep the original so nothing is lost.
        const auto aside = AsideName(st.file);
        // Written from the text already in memory; the settings file itself stays in place, as the
        // state is not dirty yet.
        if (TextFile::Write(aside, *text)) Log::Warning("Kept a copy of the original settings in " + aside.string());
    }
}

// 0.1f is stored as 0.1, not 0.10000000149011612. Floats keep a decimal point in the file,
// so they read back as floats.
double ShortestDouble(float value) {
    // JSON has no way to write infinity or NaN, so they are stored as zero.
    if (!std::isfinite(value)) return 0.0;
    char buffer[32];
    // to_chars gives the fewest digits that still identify the float, and reading those digits as
    // a double gives the value to store. Converting it back to float on load restores the same
    // number.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double shortest = value;
    std::from_chars(buffer, end, shortest);
    return shortest;
}

PrefsState& Loaded() {
    auto& st = State();
    // FilePath asks for the data folder each time, so this also notices a default folder changed
    // through the environment.
    if (!st.loaded || st.file != PlayerPrefs::FilePath()) {
        // The data folder moved: keep what was changed in the old one before switching.
        if (st.loaded && st.dirty && !PlayerPrefs::Save()) {
            Log::Warning("Settings changed since the last save could not be kept in " + st.file.string());
        }
        Load(st);
    }
    return st;
}

void Set(std::string_view key, Value value) {
    auto& st = Loaded();
    auto it = st.values.find(key);
    if (it == st.values.end())
        st.values.emplace(std::string(key), std::move(value));
    else if (it->second != value)
        it->second = std::move(value);
    else
        return;
    st.dirty = true;
    ++st.revision;
}

// Null means the key is absent or holds another kind. The pointer leads into the map, so it must
// be used before the settings change or are loaded again.
template <class T>
const T* Find(std::string_view key) {
    auto& st = Loaded();
    auto it = st.values.find(key);
    return it == st.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() { return DataFolder::Path() / kFileName; }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    if (const float* v = Find<float>(key)) return *v;
    // The conversion goes one way: GetInt on a stored float gives its default.
    if (const int* i = Find<int>(key)) return static_cast<float>(*i);
    return defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PlayerPrefs::HasKey(std::string_view key) { return Loaded().values.contains(key); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& st = Loaded();
    auto it = st.values.find(key);
    if (it == st.values.end()) return;
    st.values.erase(it);
    st.dirty = true;
    ++st.revision;
}

void PlayerPrefs::DeleteAll() {
    auto& st = Loaded();
    // Deleting nothing is no change, so no save follows from it.
    if (st.values.empty()) return;
    st.values.clear();
    st.dirty = true;
    ++st.revision;
}

bool PlayerPrefs::Save() {
    auto& st = State();
    // Settings that were never read or changed leave the disk untouched, so no file appears just
    // because the game ran.
    if (!st.loaded || !st.dirty) return true;
    Json root = Json::object();
    for (const auto& [key, value] : st.values) {
        if (auto* i = std::get_if<int>(&value))
            root[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            root[key] = ShortestDouble(*f);
        else
            root[key] = std::get<std::string>(value);
    }
    // Text that is not valid UTF-8 would make dump throw; the replace handler puts a substitute
    // character there and the save goes on.
    const std::string text = root.dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
    if (!TextFile::Write(st.file, text)) return false;
    st.dirty = false;
    return true;
}

// Goes straight to Load, because Loaded could first save the very changes that are to be dropped.
void PlayerPrefs::Reload() { Load(State()); }

uint64_t PlayerPrefs::Revision() {
    // Read every frame by the joysticks: the folder is looked at again only when it was set
    // anew (every other access still compares the whole path).
    const auto& st = State();
    // The generation check avoids building and comparing paths; a mismatch falls through to
    // Loaded, which does the full check.
    if (st.loaded && st.folderGeneration == DataFolder::Generation()) return st.revision;
    return Loaded().revision;
}

uint64_t PlayerPrefs::LoadCount() { return Loaded().loads; }

}  // namespace engine
