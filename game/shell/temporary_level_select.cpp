#include "game/shell/temporary_level_select.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/base/log.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text.h"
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
    if (!DevMode::enabled) {
        sceneObject().SetActive(false);
        return;
    }
    LayOutButtons();
}

void TemporaryLevelSelect::LayOutButtons() {
    engine::SceneObject* original = buttonTemplate.Get();
    if (!original) return;
    auto* origin = original->GetComponent<engine::RectTransform>();
    if (!origin) {
        engine::Log::Warning("TemporaryLevelSelect: the button template has no RectTransform");
        return;
    }
    const engine::Vector2 first = origin->anchoredPosition();
    const int perRow = std::max(columns, 1);
    // Every scene of the build list by index, then the screen of the jobs not built yet, which
    // is loaded by name.
    std::vector<std::string> scenes = engine::SceneManager::BuildList();
    const size_t built = scenes.size();
    scenes.push_back(ComingSoonScene);
    for (size_t i = 0; i < scenes.size(); ++i) {
        const int index = static_cast<int>(i);
        engine::SceneObject* button = engine::Instantiate(*original, original->transform().parent());
        button->name = "Go" + std::to_string(index);
        button->SetActive(true);
        if (auto* rect = button->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({first.x + spacing.x * static_cast<float>(index % perRow),
                                       first.y - spacing.y * static_cast<float>(index / perRow)});
        if (engine::Transform* label = button->transform().Find("Label"))
            if (auto* text = label->GetComponent<engine::Text>()) text->text = std::to_string(index) + "  " + scenes[i];
        if (auto* click = button->GetComponent<engine::Button>()) {
            click->onClick.calls.clear();
            if (i < built)
                click->onClick.AddListener([this, index] { GoToScene(index); });
            else
                click->onClick.AddListener([this, name = scenes[i]] { GoToScene(name); });
        }
    }
    original->SetActive(false);
    if (engine::RectTransform* back = panel.Get()) {
        const int rows = (static_cast<int>(scenes.size()) + perRow - 1) / perRow;
        const engine::Vector2 size = back->sizeDelta();
        back->SetSizeDelta({size.x, -first.y + spacing.y * static_cast<float>(rows) + bottomMargin});
    }
}

void TemporaryLevelSelect::GoToScene(const std::string& sceneName) { engine::SceneManager::LoadScene(sceneName); }

void TemporaryLevelSelect::GoToScene(int sceneIndex) { engine::SceneManager::LoadScene(sceneIndex); }

}  // namespace game
