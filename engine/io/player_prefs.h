#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Stored settings: integers, floats and strings by key, kept in memory and persisted as one
// JSON object ("settings.json") in the data folder. Changes are written by Save (the main
// loop saves on shutdown), always by atomic replace. A settings file that cannot be parsed
// is moved aside ("settings.json.corrupt-<time>") with a warning and the defaults take its
// place; values of an unsupported kind are skipped with a warning and the original file is
// copied aside. The file is read on first use and again whenever the data folder changes.
class PlayerPrefs {
public:
    static constexpr std::string_view kFileName = "settings.json";

    // The stored integer, or defaultValue when the key is absent or holds another kind.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    // The stored float (an integer reads as a float), else defaultValue.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    // The stored string, else defaultValue.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file when something changed since it was read or last saved. False when the
    // write failed (the changes stay in memory and the next Save tries again).
    [[nodiscard]] static bool Save();
    // Drops unsaved changes and reads the file again, as a restart would.
    static void Reload();
    // Changes whenever a value changes or the file is read again: a reader that keeps values it
    // derived from the settings reads them again when this moves. Cheap enough for every frame;
    // a data folder that moved by the environment alone (not DataFolder::SetPath) shows here
    // from the next other access to the settings.
    static uint64_t Revision();
    // How many times the file has been read (first use, Reload, a new data folder).
    static uint64_t LoadCount();
    // Where the settings live now.
    static std::filesystem::path FilePath();
};

}  // namespace engine
