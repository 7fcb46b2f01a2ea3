/*
 * Checks that a component's fields can be listed as rows of text and written back from text. The
 * fixture builds one object with a gauge that has a field of many kinds, including a reference to
 * a child and an array of records. Describe flattens those fields into rows with path, type, value
 * and depth, and SetField takes such a path with a new text. The last test covers texts that must
 * be refused with a reason and leave the gauge as it was.
 */
#include "engine/reflect/inspector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "tests/support/headless_test.h"

using namespace engine;

namespace {

GB_ENUM(Mode, Off, Slow, Fast)

struct Limits {
    // The defaults matter when an array grows: an element added by a new count has no other source
    // for its values.
    float low = 0.0f;
    float high = 1.0f;
    GB_RECORD(low, high)
};

class Gauge : public Component {
    GB_COMPONENT(Gauge, Component)
public:
    bool visible = true;
    int ticks = 3;
    float value = 0.25f;
    std::string caption = "Fuel";
    Vector3 offset{1, 0, -2};
    Color colour{1, 0, 0, 1};
    Mode mode = Mode::Slow;
    Handle<Transform> needle;
    std::vector<Limits> bands;
    GB_FIELDS(visible, ticks, value, caption, offset, colour, mode, needle, bands)
};

class InspectorTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dash = SceneObject::Create("Dash");
        needle = SceneObject::Create("Needle", &dash->transform());
        gauge = dash->AddComponent<Gauge>();
        // The reference is set here because it needs the child to exist. It points to the child's
        // transform, which is listed as the path of the object, "@Dash/Needle".
        gauge->needle = &needle->transform();
        gauge->bands = {{0, 0.5f}, {0.5f, 1}};
    }

    // Returns a pointer into the caller's vector, so the rows must outlive it. A path that is not
    // listed gives null.
    const InspectorField* Row(const std::vector<InspectorField>& rows, const std::string& path) {
        for (const auto& r : rows)
            if (r.path == path) return &r;
        return nullptr;
    }

    SceneObject* dash = nullptr;
    SceneObject* needle = nullptr;
    Gauge* gauge = nullptr;
};

TEST_F(InspectorTest, DescribeListsComponentsAndFieldsAsText) {
    auto components = Inspector::Describe(*dash);
    // The transform counts as a component and comes first, so the gauge's rows are at index 1.
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].type, "Transform");
    EXPECT_EQ(components[0].fields.size(), 3u);
    EXPECT_EQ(components[1].type, "Gauge");

    struct Expected {
        const char* path;
        const char* type;
        const char* value;
        int depth;
    };
    // An array shows its element count as its value and a record shows nothing, since their
    // contents follow in rows of their own. Depth grows by one for an element and again for its
    // member: bands is 0, bands[0] is 1 and bands[1].high is 2.
    const Expected expected[] = {
        {"visible", "bool", "true", 0},
        {"ticks", "int", "3", 0},
        {"value", "float", "0.25", 0},
        {"caption", "string", "Fuel", 0},
        {"offset", "Vector3", "[1, 0, -2]", 0},
        {"colour", "Color", "[1, 0, 0, 1]", 0},
        {"mode", "enum", "Slow", 0},
        {"needle", "reference", "@Dash/Needle", 0},
        {"bands", "array", "2", 0},
        {"bands[0]", "record", "", 1},
        {"bands[1].high", "float", "1", 2},
    };
    const auto& rows = components[1].fields;
    for (const auto& e : expected) {
        const InspectorField* row = Row(rows, e.path);
        // An assertion, because a missing row is a null pointer that the next lines would follow.
        ASSERT_TRUE(row) << e.path;
        EXPECT_EQ(row->type, e.type) << e.path;
        EXPECT_EQ(row->value, e.value) << e.path;
        EXPECT_EQ(row->depth, e.depth) << e.path;
    }
    EXPECT_EQ(Row(rows, "mode")->options, (std::vector<std::string>{"Off", "Slow", "Fast"}));
    EXPECT_EQ(Row(rows, "needle")->referenceType, "Transform");
    EXPECT_EQ(Row(rows, "bands[1].high")->label, "high");
    EXPECT_FALSE(Row(rows, "bands[0]")->editable);
}

TEST_F(InspectorTest, SetFieldParsesTheSameNotation) {
    struct Case {
        const char* path;
        const char* text;
    };
    // The order matters: bands starts with two elements, so it has to grow to 3 before
    // bands[2].high exists to be set.
    const Case cases[] = {
        {"visible", "false"},  {"ticks", "12"},  {"value", "0.75"}, {"caption", "Oil 12"},  {"offset", "[0, 1, 2]"},
        {"colour", "#00FF00"}, {"mode", "Fast"}, {"bands", "3"},    {"bands[2].high", "9"}, {"needle", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(Inspector::SetField(*gauge, c.path, c.text, &error)) << c.path << ": " << error;
    }
    EXPECT_FALSE(gauge->visible);
    EXPECT_EQ(gauge->ticks, 12);
    EXPECT_EQ(gauge->value, 0.75f);
    EXPECT_EQ(gauge->caption, "Oil 12");
    EXPECT_EQ(gauge->offset, (Vector3{0, 1, 2}));
    // Six hex digits carry no alpha, and the colour ends up fully opaque.
    EXPECT_EQ(gauge->colour, (Color{0, 1, 0, 1}));
    EXPECT_EQ(gauge->mode, Mode::Fast);
    ASSERT_EQ(gauge->bands.size(), 3u);
    EXPECT_EQ(gauge->bands[2].high, 9.0f);
    // Empty text clears a reference. The full path then sets it again, in the same form that
    // Describe shows.
    EXPECT_FALSE(gauge->needle);
    EXPECT_TRUE(Inspector::SetField(*gauge, "needle", "@Dash/Needle"));
    EXPECT_EQ(gauge->needle.Get(), &needle->transform());

    // A built-in component takes the same route, and the result is read back through the
    // transform's own getter.
    EXPECT_TRUE(Inspector::SetField(dash->transform(), "localPosition", "[4, 5, 6]"));
    EXPECT_EQ(dash->transform().localPosition(), (Vector3{4, 5, 6}));
}

TEST_F(InspectorTest, SetFieldRejectsWhatDoesNotFit) {
    struct Case {
        const char* path;
        const char* text;
        const char* reason;
    };
    // The reasons cover several stages: text of the wrong kind, unknown names, a wrong element
    // count, a reference without a target, and containers that cannot be written as a whole.
    const Case cases[] = {
        {"ticks", "many", "ticks: expected an integer, got a string"},
        {"mode", "Turbo", "mode: unknown enum member \"Turbo\""},
        {"offset", "[1, 2]", "offset: expected 3 numbers, got 2"},
        {"needle", "@Nowhere", "needle: no object at \"Nowhere\""},
        {"bands", "-1", "an array takes its new element count"},
        {"bands[0]", "{}", "a record is edited through its members"},
        {"speed", "1", "Gauge has no field \"speed\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Inspector::SetField(*gauge, c.path, c.text, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
    // The refused texts for ticks, mode and bands must not leave a partly applied value behind.
    EXPECT_EQ(gauge->ticks, 3);
    EXPECT_EQ(gauge->mode, Mode::Slow);
    EXPECT_EQ(gauge->bands.size(), 2u);
}

}  // namespace
