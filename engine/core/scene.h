#pragma once
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// One loaded scene. Objects that survive loads live in a scene of their own.
class Scene {
public:
    std::string name;
    // Position in the build list, or -1.
    int buildIndex = -1;

    std::vector<SceneObject*> GetRootObjects() const;
    bool IsValid() const { return !name.empty(); }
};

}  // namespace engine
