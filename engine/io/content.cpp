/*
 * Locates scenes, prefabs and the build list under the content root and connects them to the scene
 * manager and prefab library. Install is the start-up path: it registers BuildScene, which turns a
 * scene name into a file and loads it, and passes on the list of scenes. Validate walks the same
 * content without installing it and gathers problems. Both read the list through
 * ReadBuildListInto, which reports problems to its caller instead of logging them.
 */
#include "engine/io/content.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/base/content_root.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/io/text_file.h"
#include "engine/reflect/bounded_json.h"
#include "engine/reflect/prefab_library.h"
#include "engine/reflect/scene_file.h"

namespace engine {
namespace {

// Accepts relative names such as "levels/boss" and refuses "../boss". A leading slash must be
// refused because joining an absolute path with operator/ discards the folder on the left.
bool ValidName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (const auto& part : std::filesystem::path(std::string(name)))
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

std::vector<std::string> JsonNamesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code form makes a missing folder give an empty list instead of an exception.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // The name is relative and loses its last extension: "levels/boss.json" becomes
        // "levels/boss", the form ScenePath takes.
        names.push_back(std::filesystem::relative(it->path(), folder).replace_extension().generic_string());
    }
    // Directory order is unspecified, so sorting keeps the results the same between runs and
    // machines.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<std::string>> ReadBuildListInto(std::vector<std::string>& problems) {
    const auto file = Content::Root() / "build_list.json";
    auto text = TextFile::Read(file);
    if (!text) {
        problems.push_back("build_list.json: no such file in " + Content::Root().string());
        return std::nullopt;
    }
    using Json = nlohmann::ordered_json;
    std::string why;
    const Json root = BoundedJson::Parse<Json>(*text, &why);
    if (root.is_discarded()) {
        problems.push_back("build_list.json: malformed JSON: " + why);
        return std::nullopt;
    }
    // The end test must come before scenes is dereferenced in the condition below.
    auto scenes = root.is_object() ? root.find("scenes") : root.end();
    if (!root.is_object() || scenes == root.end() || !scenes->is_array()) {
        problems.push_back("build_list.json: expected an object with a \"scenes\" array");
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& entry = (*scenes)[i];
        if (!entry.is_string() || !ValidName(entry.get<std::string>())) {
            problems.push_back("build_list.json: scenes[" + std::to_string(i) + "] is not a scene name");
            // A bad entry is reported and skipped so that the rest still get checked. Validate
            // uses the shortened list, while ReadBuildList rejects it.
            continue;
        }
        names.push_back(entry.get<std::string>());
    }
    return names;
}

bool BuildScene(const std::string& sceneName) {
    auto file = Content::ScenePath(sceneName);
    if (!file) {
        Log::Error("\"" + sceneName + "\" is not a scene name");
        return false;
    }
    return SceneFile::Load(*file, "scenes/" + sceneName + ".json").ok;
}

}  // namespace

std::filesystem::path Content::Root() { return ContentRoot::Get(); }

// The root is set before PrefabsFolder is called, so the library gets the folder that goes with
// the new root.
void Content::SetRoot(std::filesystem::path folder) {
    ContentRoot::Set(std::move(folder));
    PrefabLibrary::SetFolder(PrefabsFolder());
}

// An empty result means a bad name; a valid name gives a path whether or not the file exists.
std::optional<std::filesystem::path> Content::ScenePath(std::string_view sceneName) {
    if (!ValidName(sceneName)) return std::nullopt;
    return ScenesFolder() / (std::string(sceneName) + ".json");
}

std::optional<std::vector<std::string>> Content::ReadBuildList() {
    std::vector<std::string> problems;
    auto names = ReadBuildListInto(problems);
    for (const auto& p : problems) Log::Error(p);
    // One bad entry rejects the whole list, because dropping a scene would shift the positions of
    // those after it.
    return problems.empty() ? names : std::nullopt;
}

std::vector<std::string> Content::SceneNames() { return JsonNamesUnder(ScenesFolder()); }

bool Content::Install() {
    PrefabLibrary::SetFolder(PrefabsFolder());
    SceneManager::SetSceneBuilder(BuildScene);
    auto list = ReadBuildList();
    // If the list is bad, the scene manager keeps the one it had; the builder and prefab folder
    // are set regardless.
    if (list) SceneManager::SetBuildList(*list);
    return list.has_value();
}

std::vector<std::string> Content::Validate() {
    std::vector<std::string> problems;
    PrefabLibrary::SetFolder(PrefabsFolder());
    if (auto list = ReadBuildListInto(problems)) {
        for (const auto& name : *list)
            if (!TextFile::Exists(ScenesFolder() / (name + ".json")))
                problems.push_back("build_list.json: scene \"" + name + "\" has no file scenes/" + name + ".json");
    }
    // Runs before the prefab and scene checks, so this loop logs the build list's problems and the
    // later ones are just added to the result.
    for (const auto& p : problems) Log::Error(p);
    for (const auto& name : PrefabLibrary::Names()) PrefabLibrary::Get(name, &problems);
    // Covers the scene files found on disk, including those the build list does not name.
    for (const auto& name : SceneNames()) {
        auto found = SceneFile::Check(ScenesFolder() / (name + ".json"), "scenes/" + name + ".json");
        problems.insert(problems.end(), found.begin(), found.end());
    }
    // The library is emptied before the flush, so destroys queued up to that point are carried out
    // before returning.
    PrefabLibrary::Clear();
    Runtime::FlushDestroys();
    return problems;
}

}  // namespace engine
