#include "engine/render/ui_mesh_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/font.h"
#include "engine/render/sprite_rasterizer.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/mask.h"
#include "engine/ui/widgets/text.h"
#include "tests/support/headless_test.h"

using namespace engine;

namespace {

float PolygonArea(const std::vector<Vector2>& fan) {
    // A fan from fan[0]: the sum of its triangles.
    float area = 0;
    for (size_t i = 2; i < fan.size(); ++i) {
        const Vector2 a = fan[i - 1] - fan[0], b = fan[i] - fan[0];
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

Vector2 Centroid(const std::vector<Vector2>& fan) {
    Vector2 sum;
    for (size_t i = 1; i < fan.size(); ++i) sum += fan[i];
    return sum / static_cast<float>(fan.size() - 1);
}

uint8_t CoverageAt(const std::vector<uint8_t>& px, int w, int x, int yFromBottom, int h) {
    return px[static_cast<size_t>(h - 1 - yFromBottom) * static_cast<size_t>(w) + static_cast<size_t>(x)];
}

}  // namespace

TEST(RadialFillTest, TheSectorSweepsItsShareOfTheTurn) {
    const float starts[4] = {-90, 0, 90, 180};
    for (int origin = 0; origin < 4; ++origin)
        for (bool clockwise : {true, false})
            for (float amount : {0.1f, 0.125f, 0.25f, 0.5f, 0.6f, 0.75f, 0.99f}) {
                const auto fan = RadialFillPolygon(amount, origin, clockwise);
                // Whole eighths of a turn from an edge's middle cover that share of the square.
                if (std::fmod(amount * 8.0f, 1.0f) == 0.0f) {
                    EXPECT_NEAR(PolygonArea(fan), amount, 1e-4f);
                }
                // The sector ends at the start angle plus (or minus) the share of 360 degrees.
                const Vector2 end = fan.back() - Vector2{0.5f, 0.5f};
                const float angle = std::atan2(end.y, end.x) * Mathf::Rad2Deg;
                const float expected = starts[origin] + (clockwise ? -360.0f : 360.0f) * amount;
                EXPECT_NEAR(Mathf::DeltaAngle(angle, expected), 0.0f, 1e-2f)
                    << origin << " " << clockwise << " " << amount;
            }
    EXPECT_TRUE(RadialFillPolygon(0.0f, 0, true).empty());
    EXPECT_NEAR(PolygonArea(RadialFillPolygon(1.0f, 3, false)), 1.0f, 1e-5f);
    EXPECT_NEAR(PolygonArea(RadialFillPolygon(7.0f, 3, false)), 1.0f, 1e-5f);  // clamped
    // A quarter from the top: clockwise sweeps the upper right, counter-clockwise the upper left.
    const Vector2 cw = Centroid(RadialFillPolygon(0.25f, 2, true));
    const Vector2 ccw = Centroid(RadialFillPolygon(0.25f, 2, false));
    EXPECT_GT(cw.x, 0.5f);
    EXPECT_GT(cw.y, 0.5f);
    EXPECT_LT(ccw.x, 0.5f);
    EXPECT_GT(ccw.y, 0.5f);
    // From the bottom, a quarter clockwise is the lower left.
    const Vector2 bottom = Centroid(RadialFillPolygon(0.25f, 0, true));
    EXPECT_LT(bottom.x, 0.5f);
    EXPECT_LT(bottom.y, 0.5f);
}

TEST(SpriteRasterizerTest, ShapesCoverWhereTheirGeometrySaysWithSoftEdges) {
    auto params = [](SpriteShapeKind kind, int w, int h) {
        SpriteRasterParams p;
        p.shape.kind = kind;
        p.shape.nativeSize = {static_cast<float>(w), static_cast<float>(h)};
        p.width = w;
        p.height = h;
        return p;
    };
    // A circle covers pi/4 of its square, fully in the middle, not at the corners.
    {
        const auto p = params(SpriteShapeKind::Circle, 64, 64);
        const auto px = RasterizeSprite(p);
        double sum = 0;
        int soft = 0;
        for (uint8_t v : px) {
            sum += v / 255.0;
            soft += v > 10 && v < 245;
        }
        EXPECT_NEAR(sum / (64.0 * 64.0), Mathf::PI / 4.0, 0.01);
        EXPECT_EQ(CoverageAt(px, 64, 32, 32, 64), 255);
        EXPECT_EQ(CoverageAt(px, 64, 0, 0, 64), 0);
        EXPECT_GT(soft, 64);  // an anti-aliased rim all round
    }
    // A ring is empty in the middle, full on its band (a fifth of the half side by default).
    {
        const auto p = params(SpriteShapeKind::Ring, 100, 100);
        const auto px = RasterizeSprite(p);
        EXPECT_EQ(CoverageAt(px, 100, 50, 50, 100), 0);
        EXPECT_EQ(CoverageAt(px, 100, 50, 95, 100), 255);
    }
    // A star's tip points straight up; between the tips near the rim is empty.
    {
        auto p = params(SpriteShapeKind::Star, 96, 96);
        p.shape.points = 5;
        p.shape.innerRadius = 0.45f;
        EXPECT_LT(SpriteDistance(p, 48, 92), 0.0f);
        EXPECT_GT(SpriteDistance(p, 48, 8), 0.0f);  // straight down lies between two tips
        EXPECT_LT(SpriteDistance(p, 48, 48), 0.0f);
    }
    // An arrow to the right: its tip at the right edge's middle, its shaft narrower than the head.
    {
        auto p = params(SpriteShapeKind::Arrow, 96, 64);
        EXPECT_LT(SpriteDistance(p, 94, 32), 0.0f);
        EXPECT_LT(SpriteDistance(p, 4, 32), 0.0f);
        EXPECT_GT(SpriteDistance(p, 4, 4), 0.0f);
        EXPECT_LT(SpriteDistance(p, 56, 4), 0.0f);
        p.shape.direction = ArrowDirection::Up;
        p.width = 64;
        p.height = 96;
        EXPECT_LT(SpriteDistance(p, 32, 94), 0.0f);
        EXPECT_GT(SpriteDistance(p, 32, -2), -1.0f);
    }
    // A rounded panel's corners are cut by its radius; an outline leaves the middle empty.
    {
        auto p = params(SpriteShapeKind::RoundedPanel, 80, 40);
        p.cornerRadius = 12;
        EXPECT_GT(SpriteDistance(p, 1, 1), 0.0f);
        EXPECT_LT(SpriteDistance(p, 40, 1), 0.0f);
        p.shape.thickness = 4;
        EXPECT_GT(SpriteDistance(p, 40, 20), 0.0f);
        EXPECT_LT(SpriteDistance(p, 40, 2), 0.0f);
    }
    // The padlock: a keyhole in its body, the shackle's opening empty, the shackle's bar full.
    {
        auto p = params(SpriteShapeKind::Lock, 64, 80);
        EXPECT_LT(SpriteDistance(p, 10, 10), 0.0f);
        EXPECT_GT(SpriteDistance(p, 32, 48 * 0.55f), 0.0f);
        EXPECT_GT(SpriteDistance(p, 32, 66), 0.0f);
        EXPECT_LT(SpriteDistance(p, 32, 77), 0.0f);
    }
}

TEST(TextLayoutTest, BreaksAtNewlinesAndBetweenWordsAndAligns) {
    Font* font = Font::Find("");
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    TextLayoutSettings s;
    s.pixelSize = 20;
    const TextLayout one = LayoutText(*font, "Dig the trench", s);
    EXPECT_EQ(one.lineWidths.size(), 1u);
    EXPECT_GT(one.width, 100.0f);
    const TextLayout two = LayoutText(*font, "Dig\nthe trench", s);
    ASSERT_EQ(two.lineWidths.size(), 2u);
    EXPECT_NEAR(two.height, 2 * two.lineHeight, 1e-3f);

    s.wrapWidth = one.width * 0.6f;
    const TextLayout wrapped = LayoutText(*font, "Dig the trench", s);
    ASSERT_EQ(wrapped.lineWidths.size(), 2u);
    for (float w : wrapped.lineWidths) EXPECT_LE(w, s.wrapWidth);
    // The break falls between words: the second line starts with the next word at the left edge.
    auto second = std::find_if(wrapped.glyphs.begin(), wrapped.glyphs.end(),
                               [&](const TextLayout::Placed& p) { return p.baseline > wrapped.glyphs[0].baseline; });
    ASSERT_NE(second, wrapped.glyphs.end());
    EXPECT_EQ(second->codepoint, static_cast<uint32_t>('t'));
    EXPECT_NEAR(second->x, 0.0f, 1e-3f);

    // A word wider than the line breaks inside it rather than running out.
    s.wrapWidth = 30.0f;
    for (float w : LayoutText(*font, "Groundbreaker", s).lineWidths) EXPECT_LE(w, 30.0f);

    s.wrapWidth = 0.0f;
    s.alignWidth = 400.0f;
    s.alignX = 0.5f;
    const TextLayout centred = LayoutText(*font, "Dig", s);
    EXPECT_NEAR(centred.glyphs.front().x, (400.0f - centred.lineWidths[0]) * 0.5f, 1e-3f);
}

TEST(TextLayoutTest, Utf8DecodesAccentsAndReplacesBrokenBytes) {
    EXPECT_EQ(DecodeUtf8("A\xC3\xB1o \xC2\xBF"), (std::vector<uint32_t>{'A', 0xF1, 'o', ' ', 0xBF}));
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), (std::vector<uint32_t>{0x20AC}));
    EXPECT_EQ(DecodeUtf8("a\xC3"), (std::vector<uint32_t>{'a', 0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\xFF!"), (std::vector<uint32_t>{0xFFFD, '!'}));
}

namespace {

class UIMeshBuilderTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        SceneObject* o = SceneObject::Create("Canvas");
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>();
        canvas = &o->transform();
    }

    template <class T>
    T* Element(const char* name, Transform& parent, Vector2 position, Vector2 size) {
        SceneObject* o = SceneObject::Create(name, &parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return o->AddComponent<T>();
    }

    UIGeometry Build() {
        UIGeometry g;
        builder.Build(BuildUIDrawList(), g);
        return g;
    }

    Transform* canvas = nullptr;
    UIMeshBuilder builder;
};

}  // namespace

TEST_F(UIMeshBuilderTest, ASolidImageIsOneQuadOverItsRectangleWithGroupAlpha) {
    auto* image = Element<Image>("Panel", *canvas, {0, 0}, {200, 100});
    image->color = {1, 0, 0, 0.8f};
    image->sceneObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    const UIGeometry g = Build();
    ASSERT_EQ(g.commands.size(), 1u);
    EXPECT_EQ(g.commands[0].indexCount, 6u);
    EXPECT_EQ(g.commands[0].texture, nullptr);
    EXPECT_TRUE(g.commands[0].solid);
    ASSERT_EQ(g.vertices.size(), 4u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const UIVertex& v : g.vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        EXPECT_EQ(v.r, 255);
        EXPECT_EQ(v.a, 102);  // 0.8 x 0.5
    }
    EXPECT_FLOAT_EQ(minX, 540);
    EXPECT_FLOAT_EQ(maxX, 740);
    EXPECT_FLOAT_EQ(minY, 310);
    EXPECT_FLOAT_EQ(maxY, 410);
}

TEST_F(UIMeshBuilderTest, HorizontalFillShowsTheShareFromItsOrigin) {
    auto* image = Element<Image>("Bar", *canvas, {0, 0}, {200, 20});
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->fillAmount = 0.25f;
    UIGeometry g = Build();
    ASSERT_EQ(g.vertices.size(), 4u);
    float maxX = -1e9f, minX = 1e9f;
    for (const UIVertex& v : g.vertices) maxX = std::max(maxX, v.x), minX = std::min(minX, v.x);
    EXPECT_FLOAT_EQ(minX, 540);
    EXPECT_FLOAT_EQ(maxX, 590);
    image->fillOrigin = 1;
    g = Build();
    minX = 1e9f;
    for (const UIVertex& v : g.vertices) minX = std::min(minX, v.x);
    EXPECT_FLOAT_EQ(minX, 690);
    image->fillAmount = 0.0f;
    EXPECT_TRUE(Build().commands.empty());
}

TEST_F(UIMeshBuilderTest, MasksClipTheirChildrenAndHiddenGroupsDrawNothing) {
    auto* view = Element<Image>("Viewport", *canvas, {0, 0}, {100, 100});
    view->sceneObject().AddComponent<Mask>()->showMaskGraphic = false;
    Element<Image>("Content", view->transform(), {0, 0}, {300, 300});
    auto* faded = Element<Image>("Faded", *canvas, {300, 0}, {50, 50});
    faded->sceneObject().AddComponent<CanvasGroup>()->alpha = 0.0f;
    const UIGeometry g = Build();
    ASSERT_EQ(g.commands.size(), 1u);
    EXPECT_TRUE(g.commands[0].clipped);
    EXPECT_EQ(g.commands[0].clip, (Rect{590, 310, 100, 100}));
    EXPECT_EQ(g.commands[0].indexCount, 6u);
}

TEST_F(UIMeshBuilderTest, TextBecomesGlyphQuadsInsideItsRectangle) {
    if (!Font::Find("")) GTEST_SKIP() << "DejaVu Sans is not installed";
    auto* label = Element<Text>("Label", *canvas, {0, 0}, {300, 80});
    label->text = "Dig here";
    label->fontSize = 24;
    label->alignment = TextAnchor::MiddleCenter;
    const UIGeometry g = Build();
    ASSERT_EQ(g.commands.size(), 1u);
    EXPECT_EQ(g.commands[0].indexCount, 7u * 6u);  // the space draws nothing
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const UIVertex& v : g.vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    EXPECT_GE(minX, 490);
    EXPECT_LE(maxX, 790);
    // Centred: as much room on the left as on the right, within a pixel or two.
    EXPECT_NEAR(minX - 490, 790 - maxX, 3.0f);
    EXPECT_GT(minY, 320);
    EXPECT_LT(maxY, 400);
    // The glyphs are in the atlas: the atlas has coverage where the quads sample.
    const CoverageAtlas& atlas = builder.atlas();
    const UIVertex& corner = g.vertices[1];
    EXPECT_GE(corner.u * atlas.size(), 0.0f);
    int covered = 0;
    for (uint8_t v : atlas.pixels()) covered += v > 128;
    EXPECT_GT(covered, 100);
}

// Fonts are shared by the whole process; a second builder (a window opened again) starts a
// fresh atlas, and its glyph quads must sample glyphs written into that atlas, not the regions
// the font remembers from the first.
TEST_F(UIMeshBuilderTest, ASecondBuilderDrawsTextFromItsOwnAtlas) {
    if (!Font::Find("")) GTEST_SKIP() << "DejaVu Sans is not installed";
    auto* label = Element<Text>("Label", *canvas, {0, 0}, {300, 80});
    label->text = "Trench";
    label->fontSize = 24;
    Build();
    UIMeshBuilder second;
    UIGeometry g;
    second.Build(BuildUIDrawList(), g);
    ASSERT_EQ(g.vertices.size(), 6u * 4u);
    const CoverageAtlas& atlas = second.atlas();
    for (size_t q = 0; q < g.vertices.size(); q += 4) {
        float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
        for (size_t k = q; k < q + 4; ++k) {
            u0 = std::min(u0, g.vertices[k].u), u1 = std::max(u1, g.vertices[k].u);
            v0 = std::min(v0, g.vertices[k].v), v1 = std::max(v1, g.vertices[k].v);
        }
        int covered = 0;
        for (int y = static_cast<int>(v0 * atlas.size()); y < static_cast<int>(v1 * atlas.size()); ++y)
            for (int x = static_cast<int>(u0 * atlas.size()); x < static_cast<int>(u1 * atlas.size()); ++x)
                covered += atlas.pixels()[static_cast<size_t>(y) * static_cast<size_t>(atlas.size()) +
                                          static_cast<size_t>(x)] > 128;
        EXPECT_GT(covered, 10) << "glyph " << q / 4 << " samples an empty part of the atlas";
    }
}

TEST_F(UIMeshBuilderTest, ARoundedPanelIsANineSliceKeepingItsCorners) {
    auto* panel = Element<Image>("Panel", *canvas, {0, 0}, {400, 200});
    panel->sprite = "Panel";  // 24 canvas units of corner radius in the game's sprites
    const UIGeometry g = Build();
    ASSERT_EQ(g.vertices.size(), 16u);
    // The rim samples the atlas; the fully covered middle is drawn without it.
    ASSERT_EQ(g.commands.size(), 2u);
    EXPECT_EQ(g.commands[0].indexCount, 8u * 6u);
    EXPECT_FALSE(g.commands[0].solid);
    EXPECT_EQ(g.commands[1].indexCount, 6u);
    EXPECT_TRUE(g.commands[1].solid);
    // The second column of vertices sits one corner (radius + 1 pixel) in from the left edge.
    EXPECT_NEAR(g.vertices[1].x - g.vertices[0].x, 25.0f, 1.0f);
    // Where the middle samples, the atlas really is fully covered.
    const CoverageAtlas& atlas = builder.atlas();
    const UIVertex& middle = g.vertices[5];
    const int tx = static_cast<int>(middle.u * atlas.size()), ty = static_cast<int>(middle.v * atlas.size());
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx)
            EXPECT_EQ(atlas.pixels()[static_cast<size_t>(ty + dy) * static_cast<size_t>(atlas.size()) +
                                     static_cast<size_t>(tx + dx)],
                      255);

    // An outlined panel has an empty middle: one run, all through the atlas.
    panel->sprite = "PanelOutline";
    const UIGeometry outlined = Build();
    ASSERT_EQ(outlined.commands.size(), 1u);
    EXPECT_EQ(outlined.commands[0].indexCount, 9u * 6u);
    EXPECT_FALSE(outlined.commands[0].solid);
}
