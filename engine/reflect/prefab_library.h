#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// Prefabs by name: "Truck" is <folder>/Truck.json, "UI/Button" is <folder>/UI/Button.json.
// Each is built once into a template object (inactive, outside every scene) and cached;
// Instantiate clones it. A runtime reset destroys the templates; they are rebuilt on demand.
class PrefabLibrary {
public:
    static void SetFolder(std::filesystem::path folder);
    static const std::filesystem::path& Folder();

    // The template of a prefab, or nullptr when it cannot be built (problems logged as
    // errors, and appended to *problems when given). Valid until the end of the frame; keep a
    // Handle<SceneObject> across frames.
    static SceneObject* Get(std::string_view name, std::vector<std::string>* problems = nullptr);
    // Names of every prefab file under the folder, sorted ("UI/Button").
    static std::vector<std::string> Names();
    // Destroys the cached templates and forgets failures.
    static void Clear();
};

}  // namespace engine
