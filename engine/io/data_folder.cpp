/*
 * Works out where persistent data goes and hands out paths inside that folder. File checks a name
 * and then asks Path for the folder; Path takes what SetPath chose, or else DefaultPath, and tries
 * to create it. The choice and the outcome of that try sit in one shared state, which SetPath
 * resets.
 */
#include "engine/io/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/base/log.h"

namespace engine {
namespace {

struct FolderState {
    std::filesystem::path chosen;
    std::filesystem::path created;
    // The folder last found unusable, so its error is given once.
    std::filesystem::path refused;
    uint64_t generation = 0;
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path DataFolder::DefaultPath() {
    // The XDG base-directory rules ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "groundbreaker";
    return HomeFolder() / ".local" / "share" / "groundbreaker";
}

std::filesystem::path DataFolder::Path() {
    auto& st = State();
    // Worked out afresh on each call, so while nothing is chosen a changed environment gives a new
    // folder, which is then tried in turn.
    const std::filesystem::path folder = st.chosen.empty() ? DefaultPath() : st.chosen;
    if (st.created != folder && st.refused != folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::string why = ec ? ec.message() : std::string();
        // An existing folder gives no creation error, so write and search permission, both needed
        // to add files, are asked for separately.
        if (!ec && ::access(folder.c_str(), W_OK | X_OK) != 0) why = "it is not writable";
        if (why.empty()) {
            st.created = folder;
        } else {
            st.refused = folder;
            Log::Error("Cannot use the data folder " + folder.string() + " (" + why +
                       "): progress and settings will not be saved");
        }
    }
    return folder;
}

void DataFolder::SetPath(std::filesystem::path folder) {
    auto& st = State();
    // Made absolute now so a later change of working directory cannot move it; empty stays empty
    // because that selects the default.
    st.chosen = folder.empty() ? folder : std::filesystem::absolute(folder);
    st.created.clear();
    st.refused.clear();
    ++st.generation;
}

uint64_t DataFolder::Generation() { return State().generation; }

std::optional<std::filesystem::path> DataFolder::File(std::string_view name) {
    const std::filesystem::path relative{std::string(name)};
    bool climbs = false;
    // Whole components are compared: "a..b" passes, "a/../b" does not.
    for (const auto& part : relative)
        if (part == "..") climbs = true;
    if (name.empty() || relative.is_absolute() || relative.has_root_name() || climbs) {
        Log::Warning("Refusing data file name \"" + std::string(name) + "\": it must stay inside the data folder");
        return std::nullopt;
    }
    return Path() / relative;
}

}  // namespace engine
