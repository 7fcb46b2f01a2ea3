#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The persistent data folder: progress, settings and caches live here. By default
// $XDG_DATA_HOME/groundbreaker (~/.local/share/groundbreaker); --data-dir replaces it.
class DataFolder {
public:
    // The folder, created on first use. A folder that cannot be created or written is reported
    // once as an error; the saves into it then fail and say so.
    static std::filesystem::path Path();
    // Uses folder from now on; an empty path goes back to the default.
    static void SetPath(std::filesystem::path folder);
    // Changes with every SetPath: a cheap test of whether the folder may have moved.
    static uint64_t Generation();
    // The default folder from the environment, whatever SetPath chose.
    static std::filesystem::path DefaultPath();
    // A file inside the folder. nullopt (and a warning) for a name that is empty, absolute or
    // climbs out of the folder with "..", so a name taken from data cannot point elsewhere.
    [[nodiscard]] static std::optional<std::filesystem::path> File(std::string_view name);
};

}  // namespace engine
