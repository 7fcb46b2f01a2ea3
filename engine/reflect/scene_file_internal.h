#pragma once
// Shared by scene_file.cpp and prefab_library.cpp; not for use outside engine/reflect.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace engine::detail {

// Builds the template of a prefab file, appending problems (not logged). nullptr on failure.
SceneObject* BuildPrefabTemplate(const std::string& name, const std::filesystem::path& file, const std::string& label,
                                 std::vector<std::string>& problems);

// PrefabLibrary::Get without logging. When the prefab cannot be built, *why says so in words
// that follow "prefab \"Name\" " ("has no file prefabs/Name.json"); the problems inside its
// file, reported once when it is first built, go to problems.
SceneObject* FindOrBuildPrefab(const std::string& name, std::vector<std::string>& problems, std::string& why);

}  // namespace engine::detail
