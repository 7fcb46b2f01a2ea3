#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

// The build list and scene loading. A load asked for during a frame happens at the end of
// that frame: the current scene's objects are destroyed, survivors kept, the new scene built.
class SceneManager {
public:
    // Builds a scene's objects into the active scene; false when the scene cannot be built.
    using SceneBuilder = std::function<bool(const std::string& sceneName)>;

    static void SetBuildList(std::vector<std::string> sceneNames);
    static const std::vector<std::string>& BuildList();
    static int sceneCountInBuildSettings();
    // Index of a scene in the build list, or -1.
    static int BuildIndexOf(std::string_view sceneName);

    static void SetSceneBuilder(SceneBuilder builder);

    static void LoadScene(std::string_view sceneName);
    static void LoadScene(int buildIndex);
    // Loads at once, outside the frame (start-up and tests).
    [[nodiscard]] static bool LoadSceneNow(std::string_view sceneName);
    static bool IsLoadPending();

    static Scene& GetActiveScene();

    // Called after a scene has been built and its objects created.
    static int AddSceneLoadedListener(std::function<void(Scene&)> listener);
    static void RemoveSceneLoadedListener(int id);
};

}  // namespace engine
