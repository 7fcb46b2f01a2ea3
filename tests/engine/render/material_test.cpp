/*
 * Checks how materials are read from JSON, looked up by name and shared between renderers.
 * MaterialLibrary is static state that the tests fill through LoadJson, LoadFile or Register, so
 * the fixture empties it around each one. Problems inside a single entry are logged as warnings
 * and the load goes on, while text that cannot be parsed makes the whole load fail with an error.
 * The last test follows a material from the library into a renderer, its private instance and a
 * clone of that renderer.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/content_folder.h"
#include "tests/support/headless_test.h"

using namespace engine;

namespace {

class MaterialTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Resetting here as well as in TearDown means a test starts with an empty library even if
        // earlier code outside this fixture registered materials.
        MaterialLibrary::Reset();
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        MaterialLibrary::Reset();
    }
};

}  // namespace

TEST_F(MaterialTest, LoadsColoursBlendAndFlagsAndSkipsBadEntriesWithAWarning) {
    LogCapture log;
    // The load succeeds although two entries are faulty, and the second argument is the label that
    // starts each logged message.
    ASSERT_TRUE(MaterialLibrary::LoadJson(R"({
        "Dirt": {"color": "#7A5230"},
        "Glass": {"color": [0.6, 0.8, 1.0, 0.35], "blend": "Transparent", "doubleSided": true},
        "Beacon": {"color": [1, 0.5, 0], "emission": "#FF800080", "unlit": true, "texture": "White"},
        "Odd": {"color": "red", "blend": "Shiny", "sparkle": 3},
        "Broken": 12
    })",
                                          "test.json"));
    auto dirt = MaterialLibrary::Find("Dirt");
    ASSERT_TRUE(dirt);
    EXPECT_NEAR(dirt->color.r, 0x7A / 255.0f, 1e-6f);
    EXPECT_NEAR(dirt->color.b, 0x30 / 255.0f, 1e-6f);
    EXPECT_FALSE(dirt->IsTransparent());

    auto glass = MaterialLibrary::Find("Glass");
    ASSERT_TRUE(glass);
    EXPECT_TRUE(glass->IsTransparent());
    EXPECT_TRUE(glass->doubleSided);
    EXPECT_FLOAT_EQ(glass->color.a, 0.35f);

    auto beacon = MaterialLibrary::Find("Beacon");
    ASSERT_TRUE(beacon);
    EXPECT_TRUE(beacon->unlit);
    // The green pair of "#FF800080" is 80 in hex, which is 128, so the channel is 128 / 255, about
    // 0.502.
    EXPECT_NEAR(beacon->emission.g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(beacon->mainTexture, TextureLibrary::Find("White"));

    // A bad value keeps the default and says which one.
    auto odd = MaterialLibrary::Find("Odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->color, Color::white());
    EXPECT_EQ(odd->blend, MaterialBlend::Opaque);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "test.json: material Odd: bad value for \"color\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "test.json: material Odd: unknown property \"sparkle\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "test.json: material Broken is not an object; skipped"));
    // An entry that is not an object is left out altogether, unlike Odd, which is registered with
    // defaults in place of its bad values.
    EXPECT_EQ(MaterialLibrary::Find("Broken"), nullptr);
}

TEST_F(MaterialTest, UnreadableFilesAndUnknownNamesFallBackToTheDefault) {
    LogCapture log;
    EXPECT_FALSE(MaterialLibrary::LoadJson("{ not json", "bad.json"));
    // The parser takes the n as the start of a literal and gives up at the o, the fourth
    // character, hence column 4.
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "bad.json: not a JSON object of materials (parse error at line 1, "
                             "column 4: syntax error while parsing object key - invalid literal; "
                             "last read: '{ no'; expected string literal)"));
    // 1e400 is beyond the largest double, about 1.8e308, and one such number rejects the whole
    // document.
    EXPECT_FALSE(MaterialLibrary::LoadJson(R"({"Huge": {"metallic": 1e400}})", "huge.json"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "huge.json: not a JSON object of materials (number overflow parsing '1e400')"));
    // Bytes 0 to 127 open the 128 allowed levels, so the brace at byte 128 is one too many. The
    // second brace is already a syntax error, so getting this message means depth is checked
    // before the syntax is.
    EXPECT_FALSE(MaterialLibrary::LoadJson(std::string(50000, '{') + std::string(50000, '}'), "deep.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "deep.json: not a JSON object of materials (nesting deeper than 128 levels at byte 128)"));
    EXPECT_FALSE(MaterialLibrary::LoadFile("/nonexistent/materials.json"));

    EXPECT_EQ(MaterialLibrary::Get("Nowhere"), MaterialLibrary::Default());
    EXPECT_EQ(MaterialLibrary::Get("Nowhere"), MaterialLibrary::Default());
    // Get falls back to the default on both calls but reports a missing name only once, which
    // keeps a per-frame lookup from flooding the log.
    EXPECT_EQ(log.Count("Material Nowhere not found"), 1);
}

TEST_F(MaterialTest, TheGamesMaterialsFileLoadsCleanly) {
    LogCapture log;
    ASSERT_TRUE(MaterialLibrary::LoadFile((testing_support::ContentFolder() / "materials.json").string()));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    EXPECT_TRUE(MaterialLibrary::Find("Dirt"));
}

TEST_F(MaterialTest, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>();
    shared->name = "Paint";
    MaterialLibrary::Register(shared);
    auto* a = SceneObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = SceneObject::Create("B")->AddComponent<MeshRenderer>();
    a->materialName = b->materialName = "Paint";
    EXPECT_EQ(a->sharedMaterial(), shared);

    // The first call to material() gives the renderer its own copy, and from then on
    // sharedMaterial() returns that copy instead of the library's material. Edits meant for one
    // object must go through here, since b still uses the shared one.
    a->material()->color = Color::red();
    EXPECT_EQ(a->material(), a->material());  // one instance, made once
    EXPECT_NE(a->sharedMaterial(), shared);
    EXPECT_EQ(shared->color, Color::white());
    EXPECT_EQ(b->sharedMaterial(), shared);

    // A clone starts from the original's instance but gets its own when it asks for one.
    SceneObject* copy = Instantiate(a->sceneObject());
    auto* c = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), a->sharedMaterial());
    // The clone holds the same pointer as a but must not count as its owner; otherwise this write
    // would turn a blue too.
    c->material()->color = Color::blue();
    EXPECT_EQ(a->material()->color, Color::red());
}
