#pragma once
// The content folder: scenes, prefabs and the other data files the game is built from.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Content {
public:
    // GB_CONTENT_DIR from the environment, else the source tree's content/ folder chosen at
    // build time; SetRoot (--content-dir) replaces both.
    static std::filesystem::path Root();
    // Uses folder from now on (and points the prefab library at its prefabs/); empty goes
    // back to the default.
    static void SetRoot(std::filesystem::path folder);

    static std::filesystem::path ScenesFolder() { return Root() / "scenes"; }
    static std::filesystem::path PrefabsFolder() { return Root() / "prefabs"; }
    // content/scenes/<name>.json; nullopt for a name that would leave the scenes folder.
    [[nodiscard]] static std::optional<std::filesystem::path> ScenePath(std::string_view sceneName);

    // Makes the content folder the game's source of scenes: SceneManager::LoadScene(name)
    // builds content/scenes/<name>.json, prefabs come from content/prefabs/, and the build
    // list is read from content/build_list.json. False (errors logged) when the build list
    // cannot be read; scenes still load by name then.
    static bool Install();
    // The scene names of content/build_list.json ({"scenes": [...]}); nullopt (errors logged)
    // when the file is missing or malformed.
    [[nodiscard]] static std::optional<std::vector<std::string>> ReadBuildList();
    // Names of every scene file under content/scenes, sorted.
    static std::vector<std::string> SceneNames();

    // Loads every scene and prefab under the content folder without running any component
    // code, and checks that every scene in the build list exists. Returns every problem
    // found (each also logged as an error); empty when the content is good.
    [[nodiscard]] static std::vector<std::string> Validate();
};

}  // namespace engine
