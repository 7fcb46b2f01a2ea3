/*
 * Loads a small UI from JSON text and plays it through real touches and frames, which ties
 * together component creation by type name, field parsing, named method bindings, layout, input
 * and tweening. The button and the tween both call Add on the same Counter, with different
 * amounts, so the running total shows which binding fired.
 */
#include "engine/reflect/scene_file.h"

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/widgets/button.h"
#include "ui_test_scene.h"

namespace uitest {
namespace {

// Receives the bound calls. The scene text refers to the type and to Add by name, so renaming
// either means changing the JSON as well.
class Counter : public Component {
    GB_COMPONENT(Counter, Component)
public:
    int total = 0;
    GB_FIELDS(total)
    GB_METHODS(Add)
    void Add(int n) { total += n; }
};
GB_REGISTER_COMPONENT(Counter);

class UiSceneFileTest : public UiTest {};

// The toolkit as content authors write it: a canvas with a scaled layout, a button bound to a
// method by name and a tween with a finished call.
TEST_F(UiSceneFileTest, AButtonBuiltFromASceneFileClicksItsBinding) {
    // The tween starts disabled, so its finished call cannot add to the score while the button is
    // being tested.
    const char* scene = R"({"objects": [
      {"name": "Score", "components": [{"type": "Counter"}]},
      {"name": "Hud", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "fields": {"sortingOrder": 2}},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1920, 1080]}}
       ],
       "children": [
        {"name": "Pause", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                               "sizeDelta": [150, 150], "anchoredPosition": [-30, -30]}},
          {"type": "Image", "fields": {"sprite": "Circle", "color": "#FFCC00"}},
          {"type": "Button", "fields": {"onClick": {"calls": [
            {"target": "@Score", "method": "Add", "mode": "Int", "intArgument": 5}]}}},
          {"type": "TweenPosition", "enabled": false, "fields": {"to": [0, 200, 0], "method": "EaseOut",
            "onFinished": {"calls": [{"target": "@Score", "method": "Add", "mode": "Int", "intArgument": 100}]}}}
        ]}
       ]}
    ]})";
    auto result = SceneFile::LoadText(scene, "ui.json");
    // The check for an empty list comes first because front() on an empty vector is undefined.
    ASSERT_TRUE(result.ok) << (result.problems.empty() ? "" : result.problems.front());
    auto* score = SceneObject::Find("Score")->GetComponent<Counter>();

    // The button's lower-left corner: (1920 - 30 - 150, 1080 - 30 - 150) canvas units at 2/3.
    const Vector2 onButton{1740 * 2.0f / 3.0f + 10, 900 * 2.0f / 3.0f + 10};
    EXPECT_TRUE(EventSystem::IsScreenPointOverUI(onButton));
    TouchDown(0, onButton);
    // Press and release land on the same point in separate frames, which makes one click worth 5.
    TouchUp(0, onButton);
    EXPECT_EQ(score->total, 5);

    auto* tween = SceneObject::Find("Hud/Pause")->GetComponent<TweenPosition>();
    tween->duration = 0.1f;
    tween->ResetToBeginning();
    tween->PlayForward();
    // Simulating 0.2 s outlasts the 0.1 s duration, so the finished call runs once and brings the
    // total to 5 + 100 = 105.
    Runtime::Simulate(0.2f);
    EXPECT_EQ(score->total, 105);
}

}  // namespace
}  // namespace uitest
