/*
 * Finds prefab templates by name, building each from its file on first use and keeping the result
 * in one state shared by the whole process. PrefabLibrary::Get and the scene file builder both go
 * through FindOrBuildPrefab, which calls BuildPrefabTemplate, and that may come back here for
 * prefabs nested in the file. The cache remembers failures as well as templates, so a broken file
 * is not built again until Clear.
 */
#include "engine/reflect/prefab_library.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/scene_file_internal.h"

namespace engine {
namespace {

struct Entry {
    // A handle rather than a pointer, as the template can be destroyed while its entry stays. An
    // entry with a dead root and no failure is simply built again.
    Handle<SceneObject> root;
    bool failed = false;
};

struct LibraryState {
    std::filesystem::path folder;
    std::map<std::string, Entry, std::less<>> entries;
    // Prefabs being built right now, to catch a prefab that contains itself.
    std::set<std::string, std::less<>> building;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

// Accepts "UI/Button" but not "../Truck" or "UI/../Truck". A leading '/' is refused because
// joining an absolute path to the folder would replace the folder.
bool ValidName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    const std::filesystem::path path{std::string(name)};
    for (const auto& part : path)
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

// Messages name prefabs as the content folder holds them.
std::string Label(const std::string& name) { return "prefabs/" + name + ".json"; }

}  // namespace

namespace detail {

// Problems inside the file are appended to problems, while why completes a sentence that starts
// with the prefab's name. The caller decides how to report why, which is set on each of the
// failures here.
SceneObject* FindOrBuildPrefab(const std::string& name, std::vector<std::string>& problems, std::string& why) {
    auto& st = State();
    if (!ValidName(name)) {
        why = "is not a name inside the prefab folder";
        return nullptr;
    }
    if (auto it = st.entries.find(name); it != st.entries.end()) {
        if (SceneObject* root = it->second.root.Get()) return root;
        if (it->second.failed) {
            why = "has problems (" + Label(name) + ")";
            return nullptr;
        }
    }
    // The extension is appended, not replaced, so a name with a dot stays whole: "Truck.v2" is
    // looked up as "Truck.v2.json".
    const std::filesystem::path file = st.folder / (name + ".json");
    std::error_code ec;
    // A missing file is not cached as a failure, so a prefab added later is found on the next
    // call.
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "has no file " + Label(name);
        return nullptr;
    }
    // The entry is stored only after the build, so a name met again during its own build gets past
    // the cache and is caught here. This also stops longer loops, such as A holding B and B
    // holding A.
    if (st.building.contains(name)) {
        why = "contains itself (" + Label(name) + ")";
        return nullptr;
    }
    st.building.insert(name);
    SceneObject* root = BuildPrefabTemplate(name, file, Label(name), problems);
    st.building.erase(name);
    st.entries[name] = Entry{root, root == nullptr};
    if (!root) why = "has problems (" + Label(name) + ")";
    return root;
}

}  // namespace detail

void PrefabLibrary::SetFolder(std::filesystem::path folder) {
    // Cached templates and failures belong to the old folder and would otherwise answer for the
    // same names in the new one.
    Clear();
    State().folder = std::move(folder);
}

const std::filesystem::path& PrefabLibrary::Folder() { return State().folder; }

SceneObject* PrefabLibrary::Get(std::string_view name, std::vector<std::string>* problems) {
    std::vector<std::string> found;
    std::string why;
    SceneObject* root = detail::FindOrBuildPrefab(std::string(name), found, why);
    // Problems inside the file say where they are; a prefab that is simply not there says so.
    if (!root && found.empty()) found.push_back("prefab \"" + std::string(name) + "\" " + why);
    for (const auto& line : found) Log::Error(line);
    if (problems) problems->insert(problems->end(), found.begin(), found.end());
    return root;
}

std::vector<std::string> PrefabLibrary::Names() {
    std::vector<std::string> names;
    std::error_code ec;
    const auto& folder = State().folder;
    // The error code form ends the walk on a folder that is missing or cannot be read, and returns
    // the names found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        auto relative = std::filesystem::relative(it->path(), folder).replace_extension();
        // The generic form uses '/' on every platform, matching the names Get takes.
        names.push_back(relative.generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void PrefabLibrary::Clear() {
    auto& st = State();
    for (auto& [name, entry] : st.entries)
        if (SceneObject* root = entry.root.Get()) Destroy(*root);
    st.entries.clear();
}

}  // namespace engine
