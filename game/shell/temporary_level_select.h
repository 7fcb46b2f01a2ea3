#pragma once
#include <string>

#include "engine/core/component.h"

namespace game {

// The developer's level list: loads any scene at once, with no fade and no sound. It exists
// only in developer mode; otherwise it switches its own object off when created.
class TemporaryLevelSelect : public engine::Component {
    GB_COMPONENT(TemporaryLevelSelect, engine::Component)
public:
    void GoToScene(const std::string& sceneName);
    // By build index.
    void GoToScene(int sceneIndex);

    // Buttons bind "GoToScene" with a scene name (String) or a build index (Int).
    void VisitMethods(engine::MethodVisitor& v) override;

    void Awake() override;
};

}  // namespace game
