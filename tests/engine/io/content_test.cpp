/*
 * Checks how JSON files on disk become live scene objects. Before each test the fixture writes a
 * small folder with a build list, two scenes and a prefab, and points the static Content root at
 * it. Content::Install connects that folder to SceneManager, after which LoadScene queues a load
 * for Runtime::Step and LoadSceneNow gives its result at once. Content::Validate works from the
 * root alone, without Install, and returns the problems it finds as lines of text.
 */
#include "engine/io/content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/text_file.h"
#include "tests/support/headless_test.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

// Carries one plain value and one object reference, so the tests can follow both kinds of field
// from JSON into a component. In JSON the reference is a string such as "@Tower/Lamp", an @
// followed by the object's path.
class Beacon : public Component {
    GB_COMPONENT(Beacon, Component)
public:
    int channel = 0;
    Handle<SceneObject> partner;
    GB_FIELDS(channel, partner)
};
GB_REGISTER_COMPONENT(Beacon);

class ContentTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The extra levels key has to be tolerated: the validation test expects no problems from
        // this file.
        Write("build_list.json", R"({"scenes": ["Start", "Second"], "levels": [{"ignored": true}]})");
        // Tower's partner names a child that comes from a prefab and stands later in the file, so
        // the reference can only resolve once the children exist.
        Write("scenes/Start.json", R"({"objects": [{"name": "Tower", "components": [
            {"type": "Beacon", "fields": {"channel": 4, "partner": "@Tower/Lamp"}}],
            "children": [{"prefab": "Lamp"}]}]})");
        Write("scenes/Second.json", R"({"objects": [{"name": "Second"}]})");
        Write("prefabs/Lamp.json", R"({"name": "Lamp", "components": [{"type": "Beacon", "fields": {"channel": 9}}]})");
        Content::SetRoot(folder.path);
    }
    void TearDown() override {
        // The root is static and would otherwise still point at this test's folder when the next
        // test runs.
        Content::SetRoot({});
        HeadlessTest::TearDown();
    }
    // A failed ASSERT returns from this helper only; the calling test records the failure but runs
    // on.
    void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(TextFile::Write(folder / name, text)); }

    testing_support::TempFolder folder;
};

TEST_F(ContentTest, LoadSceneBuildsTheSceneFileAtTheEndOfTheFrame) {
    ASSERT_TRUE(Content::Install());
    EXPECT_EQ(SceneManager::BuildList(), (std::vector<std::string>{"Start", "Second"}));

    SceneManager::LoadScene("Start");
    // LoadScene only queues the load, so nothing exists until the step below has ended its frame.
    EXPECT_FALSE(SceneObject::Find("Tower"));
    Runtime::Step(1.0f / 60);
    SceneObject* tower = SceneObject::Find("Tower");
    ASSERT_TRUE(tower);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Start");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    auto* beacon = tower->GetComponent<Beacon>();
    EXPECT_EQ(beacon->channel, 4);
    EXPECT_EQ(beacon->partner.Get(), SceneObject::Find("Tower/Lamp"));
    // The 9 comes from the prefab file, while Tower's own 4 comes from the scene file.
    EXPECT_EQ(SceneObject::Find("Tower/Lamp")->GetComponent<Beacon>()->channel, 9);

    // Index 1 is "Second" in the build list. Loading it also removes the objects of the scene
    // before it.
    SceneManager::LoadScene(1);
    Runtime::Step(1.0f / 60);
    EXPECT_FALSE(SceneObject::Find("Tower"));
    EXPECT_TRUE(SceneObject::Find("Second"));
}

TEST_F(ContentTest, ABrokenOrMissingSceneFailsWithMessages) {
    ASSERT_TRUE(Content::Install());
    // Overwriting the scene after Install still takes effect, because the file is read when the
    // scene is loaded.
    Write("scenes/Start.json", R"({"objects": [{"name": "Tower", "components": [{"type": "Beakon"}]}]})");
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Start"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "scenes/Start.json: object \"Tower\": unknown component type \"Beakon\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene Start could not be built"));
    EXPECT_FALSE(SceneManager::LoadSceneNow("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/Nowhere.json: no such file"));
    // Seen from the scenes folder this name leads to build_list.json, which exists, so ScenePath
    // must turn it down for leaving the folder and not for a missing file.
    EXPECT_FALSE(SceneManager::LoadSceneNow("../build_list"));
    EXPECT_FALSE(Content::ScenePath("../build_list"));
    EXPECT_FALSE(Content::ScenePath("/etc/passwd"));
}

TEST_F(ContentTest, ValidateReportsEveryProblemOfTheFolder) {
    EXPECT_TRUE(Content::Validate().empty());
    EXPECT_EQ(Runtime::ObjectCount(), 0) << "validation leaves nothing behind";

    Write("build_list.json", R"({"scenes": ["Start", "Second", "Gone"]})");
    Write("scenes/Second.json", R"({"objects": [{"name": "Second", "components": [
        {"type": "Beacon", "fields": {"partner": "@Nobody"}}]}]})");
    Write("prefabs/Broken.json",
          R"({"name": "Broken", "components": [{"type": "Beacon", "fields": {"channel": "x"}}]})");
    // Third is not in the build list, yet it must be reported: scene files are checked whether
    // listed or not.
    Write("scenes/Third.json", "{not json");
    LogCapture log;
    const auto problems = Content::Validate();
    const std::vector<std::string> expected = {
        "build_list.json: scene \"Gone\" has no file scenes/Gone.json",
        "prefabs/Broken.json: object \"Broken\", component Beacon, field \"channel\": expected an integer, got a "
        "string",
        "scenes/Second.json: object \"Second\", component Beacon, field \"partner\": missing reference \"@Nobody\": "
        "no object at \"Nobody\"",
    };
    for (const auto& line : expected)
        EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end()) << line;
    EXPECT_EQ(problems.size(), 4u);
    // Only the start is compared, since the rest of the line holds the parser's own wording.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [](const std::string& p) { return p.starts_with("scenes/Third.json: malformed JSON"); }));
    // Each of the four problems is also logged as an error.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 4);
    // Carry out pending destroys first, so that the count shows only objects that would stay
    // alive.
    Runtime::FlushDestroys();
    EXPECT_EQ(Runtime::ObjectCount(), 0);
}

}  // namespace
