#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace game {

// The developer's level list: loads any scene at once, with no fade and no sound. It exists
// only in developer mode; otherwise it switches its own object off when created. With a button
// template it lays out one button per scene of the build list when created, so the list always
// matches the build, then one per extra scene.
class TemporaryLevelSelect : public engine::Component {
    GB_COMPONENT(TemporaryLevelSelect, engine::Component)
public:
    // A button with a child "Label" (Text), placed where the first scene's button goes; it stays
    // hidden and each scene's button is a clone of it.
    engine::Handle<engine::SceneObject> buttonTemplate;
    // Buttons per row, and the step from one button to the next (x) and one row to the next (y).
    int columns = 2;
    engine::Vector2 spacing{212, 30};
    // The panel behind the list; it grows to hold every row (its height is the space above the
    // first row plus the rows plus bottomMargin).
    engine::Handle<engine::RectTransform> panel;
    float bottomMargin = 16;
    // Scenes outside the build list, loaded by name, listed after it.
    std::vector<std::string> extraScenes;
    GB_FIELDS(buttonTemplate, columns, spacing, panel, bottomMargin, extraScenes)

    void GoToScene(const std::string& sceneName);
    // By build index.
    void GoToScene(int sceneIndex);

    // Buttons bind "GoToScene" with a scene name (String) or a build index (Int).
    void VisitMethods(engine::MethodVisitor& v) override;

    void Awake() override;

private:
    void LayOutButtons();
    // Places the clone of the template for entry index of the list, labelled label.
    engine::SceneObject* PlaceButton(int index, const std::string& label);
};

}  // namespace game
