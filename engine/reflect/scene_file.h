#pragma once
// Scene files: JSON descriptions of scene objects, their transforms, components and fields,
// built into the running game. The format is described in content/README.md.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

struct [[nodiscard]] SceneFileResult {
    bool ok = false;
    // One line per problem: "<file>: object \"A/B\", component T, field \"f\": <what is wrong>".
    std::vector<std::string> problems;
    // The root objects built; valid until the end of the frame. Empty when the load failed.
    std::vector<SceneObject*> roots;
};

class SceneFile {
public:
    // Builds a scene file's objects into the active scene inside one creation batch: every
    // object is built and every reference resolved before any Awake runs. A file with any
    // problem builds nothing; all of its problems are returned and logged as errors.
    // label names the file in messages (for example "scenes/Test.json"); empty: the path.
    static SceneFileResult Load(const std::filesystem::path& file, std::string_view label = {});
    static SceneFileResult LoadText(std::string_view text, std::string_view label);

    // Builds and resolves a scene file, then destroys what it built without running any
    // component code. Returns the problems (also logged as errors); empty when the file is good.
    [[nodiscard]] static std::vector<std::string> Check(const std::filesystem::path& file, std::string_view label = {});
};

}  // namespace engine
