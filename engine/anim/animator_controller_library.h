#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"

namespace engine {

// Animation controllers by resource name. "Animation/ExcavatorController" names the file
// content/animation/ExcavatorController.json; each file is read once and shared.
class AnimatorControllerLibrary {
public:
    // The controller, or nullptr when the file is missing or unusable (the error is logged once
    // per name).
    static std::shared_ptr<const AnimatorController> Load(std::string_view resourceName);
    // Makes a controller built in code loadable under a name (tests, generated models).
    static void Add(std::string resourceName, std::shared_ptr<const AnimatorController> controller);
    // Forgets every loaded controller (files are read again on the next Load).
    static void Clear();

    // The content folder: the one set here, else $GB_CONTENT_DIR, else ./content.
    static void SetContentRoot(std::filesystem::path root);
    static std::filesystem::path ContentRoot();
    // The file a resource name stands for; empty for a name that leaves the animation folder.
    static std::filesystem::path FileFor(std::string_view resourceName);
};

}  // namespace engine
