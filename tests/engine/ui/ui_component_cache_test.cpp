// Layout and raycasts remember which toolkit components each object holds; these check that
// the answers follow the hierarchy at once when components come and go or objects move,
// within the frame and without a layout pass in between.
#include "engine/ui/core/ui_component_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/widgets/image.h"
#include "ui_test_scene.h"

namespace uitest {
namespace {

class UiComponentCacheTest : public UiTest {};

TEST_F(UiComponentCacheTest, ANestedCanvasTurnsRootTheMomentTheOuterCanvasGoesAndBackWhenOneIsAdded) {
    Canvas* outer = MakeCanvas("Hud", 0, {1920, 1080});
    RectTransform* panel = MakeRect("Panel", outer->transform(), {0, 0}, {400, 300});
    SceneObject* innerObject = SceneObject::Create("Popup", &panel->transform());
    innerObject->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    auto* inner = innerObject->AddComponent<Canvas>();
    RectTransform* fill = MakeRect("Fill", innerObject->transform(), {0, 0}, {0, 0});
    fill->SetAnchors({0, 0}, {1, 1});
    Canvas::ForceUpdateCanvases();
    ASSERT_FALSE(inner->IsRootCanvas());
    EXPECT_NEAR(fill->rect().width, 100, 1e-3f);

    Destroy(outer);  // the component only: the hierarchy stays until the end of the frame
    EXPECT_TRUE(inner->IsRootCanvas());
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(fill->rect().width, 1280, 1e-3f);
    EXPECT_NEAR(fill->rect().height, 720, 1e-3f);

    SceneObject& hud = outer->sceneObject();
    Frame();
    Canvas* replacement = hud.AddComponent<Canvas>();
    EXPECT_FALSE(inner->IsRootCanvas());
    EXPECT_EQ(Canvas::DrawOrder(), std::vector<Canvas*>{replacement});
}

TEST_F(UiComponentCacheTest, AStretchedElementFollowsANewParentAndARectTransformAddedAboveIt) {
    Canvas* canvas = MakeCanvas();
    RectTransform* narrow = MakeRect("Narrow", canvas->transform(), {0, 0}, {200, 100});
    RectTransform* wide = MakeRect("Wide", canvas->transform(), {0, 0}, {600, 100});
    RectTransform* bar = MakeRect("Bar", narrow->transform(), {0, 0}, {-20, 0});
    bar->SetAnchors({0, 0}, {1, 1});
    EXPECT_NEAR(bar->rect().width, 180, 1e-3f);
    bar->transform().SetParent(&wide->transform(), false);
    EXPECT_NEAR(bar->rect().width, 580, 1e-3f);

    // Under a plain object the parent rectangle is empty until the object becomes a UI one.
    SceneObject* plain = SceneObject::Create("Plain", &canvas->transform());
    bar->transform().SetParent(&plain->transform(), false);
    EXPECT_NEAR(bar->rect().width, -20, 1e-3f);
    plain->AddComponent<RectTransform>()->SetSizeDelta({300, 50});
    EXPECT_NEAR(bar->rect().width, 280, 1e-3f);

    // An instance of the hierarchy answers for itself.
    SceneObject* copy = Instantiate(*plain, &canvas->transform());
    RectTransform* copiedBar = RectTransform::Of(&copy->transform().GetChild(0)->sceneObject());
    ASSERT_NE(copiedBar, nullptr);
    RectTransform::Of(copy)->SetSizeDelta({500, 50});
    EXPECT_NEAR(copiedBar->rect().width, 480, 1e-3f);
    EXPECT_NEAR(bar->rect().width, 280, 1e-3f);
}

TEST_F(UiComponentCacheTest, RaycastsSeeAGraphicDestroyedOrMovedInTheSameFrame) {
    Canvas* canvas = MakeCanvas();
    RectTransform* back = MakeRect("Back", canvas->transform(), {0, 0}, {400, 400});
    back->sceneObject().AddComponent<Image>();
    RectTransform* front = MakeRect("Front", canvas->transform(), {0, 0}, {100, 100});
    Image* frontImage = front->sceneObject().AddComponent<Image>();
    const Vector2 centre{640, 360};
    ASSERT_EQ(EventSystem::RaycastTop(centre), &front->sceneObject());

    // Moved through its Transform (as a world-space tween does): hit where it is now.
    front->transform().SetPosition({840, 360, 0});
    EXPECT_EQ(EventSystem::RaycastTop(centre), &back->sceneObject());
    EXPECT_EQ(EventSystem::RaycastTop({840, 360}), &front->sceneObject());
    front->transform().SetLocalScale({3, 3, 1});
    EXPECT_EQ(EventSystem::RaycastTop({960, 360}), &front->sceneObject());

    EXPECT_EQ(EventSystem::RaycastTop({800, 360}), &front->sceneObject());

    Destroy(frontImage);
    EXPECT_EQ(EventSystem::RaycastTop({800, 360}), &back->sceneObject());
    EXPECT_EQ(EventSystem::RaycastTop({960, 360}), nullptr);
    front->sceneObject().AddComponent<Image>();
    EXPECT_EQ(EventSystem::RaycastTop({960, 360}), &front->sceneObject());
    const UiParts& parts = UiComponentCache::Of(front->sceneObject());
    EXPECT_EQ(parts.graphics.size(), 1u);
    EXPECT_EQ(parts.rectTransform, front);
}

}  // namespace
}  // namespace uitest
