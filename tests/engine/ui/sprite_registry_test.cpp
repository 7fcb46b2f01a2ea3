/*
 * Exercises the shared sprite table: loading the game's content file, skipping bad entries with a
 * message, refusing text that cannot be parsed, and sizing an image from its sprite. Two levels of
 * failure are kept apart. A text that does not parse gives ok = false, while a bad entry in a
 * readable text leaves ok true and adds to the problems. The table is static, so what one test
 * registers has to be cleared before the next.
 */
#include "engine/ui/sprites/sprite_registry.h"

#include <gtest/gtest.h>

#include "ui_test_scene.h"

namespace uitest {
namespace {

class SpriteRegistryTest : public UiTest {
protected:
    // Clears the sprites these tests add, before the base class takes down the rest.
    void TearDown() override {
        SpriteRegistry::Reset();
        UiTest::TearDown();
    }
};

TEST_F(SpriteRegistryTest, TheContentFileHasEveryShapeTheGameDraws) {
    SpriteRegistry::Reset();
    LogCapture log;
    auto result = SpriteRegistry::LoadFile(SpriteRegistry::DefaultPath());
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.problems.empty()) << (result.problems.empty() ? "" : result.problems.front());
    struct Case {
        const char* name;
        SpriteShapeKind kind;
    };
    // One sample per shape kind: the sprite name and the kind can differ, as with ArrowRight and
    // Panel.
    for (const Case& c : {Case{"Circle", SpriteShapeKind::Circle}, Case{"Ring", SpriteShapeKind::Ring},
                          Case{"Capsule", SpriteShapeKind::Capsule}, Case{"Star", SpriteShapeKind::Star},
                          Case{"Lock", SpriteShapeKind::Lock}, Case{"ArrowRight", SpriteShapeKind::Arrow},
                          Case{"Panel", SpriteShapeKind::RoundedPanel}, Case{"White", SpriteShapeKind::Rect}}) {
        const SpriteShape* shape = SpriteRegistry::Find(c.name);
        ASSERT_NE(shape, nullptr) << c.name;
        EXPECT_EQ(shape->kind, c.kind) << c.name;
        EXPECT_GT(shape->nativeSize.x, 0) << c.name;
    }
}

TEST_F(SpriteRegistryTest, BadEntriesAreSkippedWithAWarningAndTheRestLoad) {
    LogCapture log;
    auto result = SpriteRegistry::LoadJson(R"({"sprites": [
        {"name": "Good", "shape": "star", "size": [40, 40], "points": 6, "colour": "red"},
        {"name": "Blob", "shape": "blob", "size": [40, 40]},
        {"name": "Flat", "shape": "circle", "size": [40, 0]},
        {"name": "Fat", "shape": "ring", "size": [40, 40], "thickness": 25},
        {"name": "Good", "shape": "circle", "size": [10, 10]}
    ]})",
                                           "test.json");
    // Bad entries do not fail the load. One sprite gets in, and the five problems are the unknown
    // colour key, the unknown shape, the zero height, the thickness of 25 on a size of 40, and the
    // repeated name.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.loaded, 1);
    EXPECT_EQ(result.problems.size(), 5u);
    // Entries are counted from 1 in the message, so Blob, at index 1, is entry 2.
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Sprites: test.json: entry 2 (\"Blob\") has an unknown shape \"blob\"; skipped"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sprites: test.json: sprite \"Good\": unknown key \"colour\" ignored"));
    const SpriteShape* good = SpriteRegistry::Find("Good");
    ASSERT_NE(good, nullptr);
    // The first Good wins: had the later duplicate replaced it, the kind would be Circle.
    EXPECT_EQ(good->kind, SpriteShapeKind::Star);
    EXPECT_EQ(good->points, 6);
    EXPECT_FALSE(SpriteRegistry::Has("Blob"));

    auto broken = SpriteRegistry::LoadJson("{\"sprites\": [", "broken.json");
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.loaded, 0);
    // A failed load does not empty the table. White is still found, though neither text here
    // defines it.
    EXPECT_TRUE(SpriteRegistry::Has("White"));
}

TEST_F(SpriteRegistryTest, HugeNumbersAndDeepNestingAreRefusedNotThrown) {
    LogCapture log;
    // 1e400 is beyond the range of a double. In the second text the 13-byte prefix opens two
    // levels, so the bracket at offset 139, counted from zero, is the one that opens level 129.
    for (const auto& [text, problem] : std::initializer_list<std::pair<std::string, std::string>>{
             {R"({"sprites": [{"name": "Huge", "shape": "rect", "size": [1e400, 4]}]})",
              "cannot be parsed: number overflow parsing '1e400'"},
             {R"({"sprites": [)" + std::string(100000, '[') + "]}",
              "cannot be parsed: nesting deeper than 128 levels at byte 139"}}) {
        auto result = SpriteRegistry::LoadJson(text, "odd.json");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.problems, std::vector<std::string>{problem});
    }
    // Numbers a double holds but a float does not, and points beyond an int.
    auto result = SpriteRegistry::LoadJson(R"({"sprites": [
        {"name": "Wide", "shape": "rect", "size": [1e300, 4]},
        {"name": "Thick", "shape": "ring", "size": [4, 4], "thickness": -1e39},
        {"name": "Spiky", "shape": "star", "size": [4, 4], "points": 4294967301}
    ]})",
                                           "odd.json");
    // The text itself parses, so ok stays true and the entries are refused one by one. 1e300 fits
    // a double but not a float, whose limit is near 3.4e38. 4294967301 is 2^32 + 5, which cut down
    // to 32 bits would pass as a harmless 5 points.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.loaded, 0);
    EXPECT_EQ(result.problems.size(), 3u);
    EXPECT_FALSE(SpriteRegistry::Has("Wide"));
    EXPECT_FALSE(SpriteRegistry::Has("Spiky"));
}

TEST_F(SpriteRegistryTest, SetNativeSizeTakesTheSpritesSizeAndFixesTheAnchors) {
    SpriteRegistry::Register("Base", SpriteShape{.kind = SpriteShapeKind::Capsule, .nativeSize = {96, 256}});
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("JoystickBase", canvas->transform(), {0, 0}, {10, 10});
    // Spread anchors, so that the size would depend on the canvas if SetNativeSize left them
    // alone.
    rt->SetAnchors({0.2f, 0.1f}, {0.4f, 0.5f});
    auto* image = rt->sceneObject().AddComponent<Image>();
    image->sprite = "Base";
    image->SetNativeSize();
    EXPECT_EQ(rt->anchorMax(), rt->anchorMin());
    EXPECT_NEAR(rt->rect().width, 96, 1e-4f);
    EXPECT_NEAR(rt->rect().height, 256, 1e-4f);

    image->preserveAspect = true;
    // With the anchors together, the size delta is the size itself. The 96x256 sprite fitted into
    // 200x200 is limited by height: 200 * 96 / 256 = 75 wide, starting 37.5 left of the central
    // pivot.
    rt->SetSizeDelta({200, 200});
    const Rect drawn = image->DrawRect();
    EXPECT_NEAR(drawn.height, 200, 1e-4f);
    EXPECT_NEAR(drawn.width, 75, 1e-4f);
    EXPECT_NEAR(drawn.x, -37.5f, 1e-4f);
}

}  // namespace
}  // namespace uitest
