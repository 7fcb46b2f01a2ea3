/*
 * Checks how anchors, pivots, offsets and canvas scale turn into rectangles, and how screen points
 * are turned back into local ones. Most tests hang a rectangle under a canvas, change one input
 * and compare the result with numbers worked out by hand for a 1280x720 screen. Values read back
 * right after a setter are already up to date, while a new screen size or a resized parent of a
 * fitted element goes through Canvas::ForceUpdateCanvases first. The scaler is tested alone, with
 * the screen size passed in as arguments.
 */
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/core/rect_transform_utility.h"
#include "engine/ui/widgets/aspect_ratio_fitter.h"
#include "ui_test_scene.h"

namespace uitest {
namespace {

class RectTransformTest : public UiTest {};

// Compares x and y separately, so a failure names the component that is off.
void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(RectTransformTest, ScreenPointsConvertIntoAScaledCanvas) {
    // Laid out for 1920x1080 on a 1280x720 screen: one canvas unit is 2/3 of a pixel.
    Canvas* canvas = MakeCanvas("Hud", 0, {1920, 1080});
    // In canvas units the pivot sits 60 left of and 60 above the lower-right corner. At 2/3 that
    // is 40 pixels, which gives (1240, 40) on screen, and the 300-unit sides become 200 pixels.
    RectTransform* stick = MakeRect("RightStick", canvas->transform(), {-60, 60}, {300, 300});
    stick->SetAnchors({1, 0}, {1, 0});
    stick->SetPivot({1, 0});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor, 2.0f / 3.0f, 1e-6f);

    struct Case {
        Vector2 screen;
        Vector2 local;
        bool inside;
    };
    // The stick covers x 1040..1240 and y 40..240 on screen; its pivot is its lower-right corner.
    for (const Case& c :
         {Case{{1140, 140}, {-150, 150}, true}, Case{{1240, 40}, {0, 0}, true}, Case{{1040, 240}, {-300, 300}, true},
          Case{{1000, 100}, {-360, 90}, false}, Case{{1250, 140}, {15, 150}, false}}) {
        Vector2 local;
        // Conversion succeeds for points outside the rectangle too; whether a point is inside is a
        // separate question. For (1000, 100) the offset from the pivot is (-240, 60) pixels, and
        // dividing by 2/3 gives (-360, 90).
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*stick, c.screen, local));
        ExpectNear(local, c.local);
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(*stick, c.screen), c.inside);
    }
    const auto corners = stick->GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right, here in screen pixels.
    ExpectNear({corners[0].x, corners[0].y}, {1040, 40});
    ExpectNear({corners[2].x, corners[2].y}, {1240, 240});
}

TEST_F(RectTransformTest, ConversionFailsForARectangleTurnedEdgeOnOrScaledToNothing) {
    Canvas* canvas = MakeCanvas();
    RectTransform* card = MakeRect("Card", canvas->transform(), {0, 0}, {100, 100});
    // A marker value: the last check proves that failed conversions leave the output as it was.
    Vector2 local{7, 7};
    // Turned 90 degrees about y, the rectangle's plane runs along the viewing direction, so a
    // screen point has no single place on it.
    card->transform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*card, {640, 360}, local));
    card->transform().SetLocalEulerAngles({0, 0, 0});
    // Zero scale flattens the rectangle to a point, and there is no way back from the screen to
    // local units.
    card->transform().SetLocalScale({0, 0, 0});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*card, {640, 360}, local));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*card, {640, 360}));
    ExpectNear(local, {7, 7});
}

TEST_F(RectTransformTest, StretchedAnchorsFollowTheParentAndTheScreen) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {-20, -40});
    panel->SetAnchors({0.25f, 0}, {0.75f, 1});
    // With spread anchors the size delta is added to the anchored area: 1280 * 0.5 - 20 = 620 wide
    // and 720 - 40 = 680 high. Centred on (640, 360), that puts the lower-left corner at (330,
    // 20).
    EXPECT_NEAR(panel->rect().width, 620, 1e-3f);
    EXPECT_NEAR(panel->rect().height, 680, 1e-3f);
    const auto corners = panel->GetWorldCorners();
    ExpectNear({corners[0].x, corners[0].y}, {330, 20});
    ExpectNear({corners[2].x, corners[2].y}, {950, 700});

    panel->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
    EXPECT_NEAR(panel->rect().width, 100, 1e-3f);
    // The anchors stay put and the size delta absorbs the change: 100 - 640 = -540.
    EXPECT_NEAR(panel->sizeDelta().x, -540, 1e-3f);

    // On the wider screen the anchors span 960, so the width becomes 960 - 540 = 420, and the
    // panel stays centred between them at x 960.
    Screen::width = 1920;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(panel->rect().width, 1920 * 0.5f - 540, 1e-3f);
    EXPECT_NEAR(panel->transform().position().x, 960, 1e-3f);

    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetOffsetMin({10, 20});
    panel->SetOffsetMax({-30, -40});
    EXPECT_NEAR(panel->rect().width, 1920 - 40, 1e-3f);
    EXPECT_NEAR(panel->rect().height, 720 - 60, 1e-3f);
    // The offsets are distances from the two anchors, and a middle pivot lies halfway between
    // them: (10 - 30) / 2 and (20 - 40) / 2 are both -10.
    ExpectNear(panel->anchoredPosition(), {-10, -10});
}

TEST_F(RectTransformTest, LocalPositionFollowsTheAnchoredPositionAndMovesElsewhereAreTakenOver) {
    Canvas* canvas = MakeCanvas();
    RectTransform* badge = MakeRect("Badge", canvas->transform(), {100, 50}, {80, 80});
    badge->SetAnchors({0, 0}, {0, 0});
    const Vector3 local = badge->transform().localPosition();
    // Local position counts from the parent's pivot at the screen centre, while the anchored
    // position counts from the lower-left corner, half a screen away.
    EXPECT_NEAR(local.x, -640 + 100, 1e-3f);
    EXPECT_NEAR(local.y, -360 + 50, 1e-3f);

    // A world-space move (a tween, a follow script) becomes the new anchored position.
    badge->transform().SetPosition({300, 200, 0});
    ExpectNear(badge->anchoredPosition(), {300, 200});
    badge->SetAnchoredPosition({10, 10});
    EXPECT_NEAR(badge->transform().position().x, 10, 1e-3f);
}

TEST_F(RectTransformTest, TheScalerMatchesWidthHeightOrBoth) {
    struct Case {
        CanvasScaleMode mode;
        ScreenMatchMode match;
        float weight;
        float expected;
    };
    // No scene object is needed, because the factor is computed from the scaler's fields and the
    // size passed in.
    CanvasScaler scaler;
    scaler.referenceResolution = {1280, 720};
    scaler.scaleFactor = 1.25f;
    // A 2560x1080 screen is 2x the reference wide and 1.5x high.
    for (const Case& c :
         {Case{CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, 2.0f},
          Case{CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, 1.5f},
          Case{CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.7320508f},
          Case{CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, 1.5f},
          Case{CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, 2.0f},
          Case{CanvasScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, 1.25f}}) {
        scaler.uiScaleMode = c.mode;
        scaler.screenMatchMode = c.match;
        scaler.matchWidthOrHeight = c.weight;
        // A weight of 0.5 gives the geometric mean, sqrt(2 * 1.5) = 1.732, not the arithmetic
        // 1.75. Expand takes the smaller ratio and Shrink the larger, whatever the weight.
        EXPECT_NEAR(scaler.ComputeScaleFactor(2560, 1080), c.expected, 1e-5f);
    }
}

TEST_F(RectTransformTest, TheAspectRatioFitterFitsInsideOrCoversItsParent) {
    Canvas* canvas = MakeCanvas();
    RectTransform* frame = MakeRect("Frame", canvas->transform(), {0, 0}, {400, 200});
    RectTransform* picture = MakeRect("Picture", frame->transform(), {30, 30}, {10, 10});
    auto* fitter = picture->sceneObject().AddComponent<AspectRatioFitter>();
    fitter->aspectRatio = 1.0f;
    // Setting the mode applies it at once, without a layout pass. A square inside 400x200 is
    // limited by the height, so it becomes 200x200, and the position of (30, 30) is reset to the
    // centre.
    fitter->SetAspectMode(AspectMode::FitInParent);
    EXPECT_NEAR(picture->rect().width, 200, 1e-3f);
    EXPECT_NEAR(picture->rect().height, 200, 1e-3f);
    ExpectNear(picture->anchoredPosition(), {0, 0});
    // Covering the parent takes the longer side instead, so the square grows to 400 and sticks out
    // above and below.
    fitter->SetAspectMode(AspectMode::EnvelopeParent);
    EXPECT_NEAR(picture->rect().width, 400, 1e-3f);
    EXPECT_NEAR(picture->rect().height, 400, 1e-3f);

    // The canvas layout keeps applying it when the parent changes.
    frame->SetSizeDelta({600, 200});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(picture->rect().width, 600, 1e-3f);
}

}  // namespace
}  // namespace uitest
