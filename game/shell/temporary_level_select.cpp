#include "game/shell/temporary_level_select.h"

#include <variant>

#include "engine/core/component_registry.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "game/shell/dev_mode.h"

namespace game {

GB_REGISTER_COMPONENT(TemporaryLevelSelect);

void TemporaryLevelSelect::VisitMethods(engine::MethodVisitor& v) {
    Super::VisitMethods(v);
    v.Method("GoToScene", [this](const engine::MessageArg& arg) {
        if (const int* index = std::get_if<int>(&arg))
            GoToScene(*index);
        else
            GoToScene(engine::detail::MessageValue<std::string>(arg));
    });
}

void TemporaryLevelSelect::Awake() {
    if (!DevMode::enabled) sceneObject().SetActive(false);
}

void TemporaryLevelSelect::GoToScene(const std::string& sceneName) { engine::SceneManager::LoadScene(sceneName); }

void TemporaryLevelSelect::GoToScene(int sceneIndex) { engine::SceneManager::LoadScene(sceneIndex); }

}  // namespace game
