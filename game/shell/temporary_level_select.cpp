/*
 * Builds a grid of scene buttons from one template when developer mode is on. Awake either
 * switches the object off or calls LayOutButtons, which has PlaceButton clone the template for
 * each entry, attaches a listener to each clone that has a Button, then hides the template and
 * resizes the panel. One running index covers both lists, so extra scenes continue the grid where
 * the build list ends. Clicks end in a GoToScene overload, which loads directly.
 */
#include "game/shell/temporary_level_select.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text.h"
#include "game/shell/dev_mode.h"

namespace game {

GB_REGISTER_COMPONENT(TemporaryLevelSelect);

// One message name serves both overloads: an int argument is taken as a build index, and anything
// else is read as a scene name.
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
    if (!original->GetComponent<engine::RectTransform>()) {
        engine::Log::Warning("TemporaryLevelSelect: the button template has no RectTransform");
        return;
    }
    const std::vector<std::string>& scenes = engine::SceneManager::BuildList();
    int index = 0;
    for (const std::string& scene : scenes) {
        // A copy for this pass: index moves on inside the call below, while the label and the
        // listener need this scene's own number.
        const int buildIndex = index;
        if (auto* click =
                PlaceButton(index++, std::to_string(buildIndex) + "  " + scene)->GetComponent<engine::Button>())
            click->onClick.AddListener([this, buildIndex] { GoToScene(buildIndex); });
    }
    for (const std::string& scene : extraScenes) {
        // The listener captures its own copy of the name, so it does not depend on the list after
        // this loop.
        if (auto* click = PlaceButton(index++, scene)->GetComponent<engine::Button>())
            click->onClick.AddListener([this, scene] { GoToScene(scene); });
    }
    original->SetActive(false);
    if (engine::RectTransform* back = panel.Get()) {
        const int perRow = std::max(columns, 1);
        // Rounds up so that a part-filled last row counts. With 5 buttons in 2 columns, (5 + 1) /
        // 2 gives 3 rows; a first row at y -40, a step of 30 and a margin of 16 make the height 40
        // + 90 + 16 = 146.
        const int rows = (index + perRow - 1) / perRow;
        const float top = -original->GetComponent<engine::RectTransform>()->anchoredPosition().y;
        back->SetSizeDelta({back->sizeDelta().x, top + spacing.y * static_cast<float>(rows) + bottomMargin});
    }
}

// Needs a template with a RectTransform, which LayOutButtons checks before its first call. Entries
// fill row by row from the template's position: with 2 columns and steps of 212 and 30, index 5 is
// column 1 of row 2, so it sits 212 to the right and 60 down.
engine::SceneObject* TemporaryLevelSelect::PlaceButton(int index, const std::string& label) {
    engine::SceneObject* original = buttonTemplate.Get();
    const engine::Vector2 first = original->GetComponent<engine::RectTransform>()->anchoredPosition();
    const int perRow = std::max(columns, 1);
    engine::SceneObject* button = engine::Instantiate(*original, original->transform().parent());
    button->name = "Go" + std::to_string(index);
    button->SetActive(true);
    if (auto* rect = button->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({first.x + spacing.x * static_cast<float>(index % perRow),
                                   first.y - spacing.y * static_cast<float>(index / perRow)});
    if (engine::Transform* text = button->transform().Find("Label"))
        if (auto* labelText = text->GetComponent<engine::Text>()) labelText->text = label;
    // The template's own bound calls (if any) would load the wrong scene.
    if (auto* click = button->GetComponent<engine::Button>()) click->onClick.calls.clear();
    return button;
}

void TemporaryLevelSelect::GoToScene(const std::string& sceneName) { engine::SceneManager::LoadScene(sceneName); }

void TemporaryLevelSelect::GoToScene(int sceneIndex) { engine::SceneManager::LoadScene(sceneIndex); }

}  // namespace game
