/*
 * Checks that records are written as JSON and read back, with the layout, the number forms and the
 * error messages pinned down. Records with known contents go through ToJson and FromJson, and
 * their text and values are compared. Input that cannot be used has to give an empty result and a
 * message that names the path of the value at fault. Overwriting applies the same reading to an
 * existing record, which must stay as it was when the input is refused.
 */
#include "engine/reflect/json_utility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"

using namespace engine;

namespace {

struct ProgressRecord {
    bool isLocked = false;
    std::string levelName;
    int numberOfStars = 0;
    bool playedOnce = false;
    GB_RECORD(isLocked, levelName, numberOfStars, playedOnce)
};

struct ProgressFile {
    std::vector<ProgressRecord> levels;
    GB_RECORD(levels)
};

GB_ENUM(Scheme, Simple, Realistic, SAE, ISO)

struct Header {
    std::vector<std::string> keys;
    std::vector<std::string> vals;
    GB_RECORD(keys, vals)
};

// Members deliberately not in alphabetical order.
struct Mixed {
    // 0.1 has no exact binary form. It has to be written as 0.1, not as the longer decimal that
    // the same float gives once widened to double.
    float zeta = 0.1f;
    Scheme scheme = Scheme::Simple;
    Vector3 offset{1, 2, 3};
    Color tint{1, 0.5f, 0, 1};
    double alpha = 2.5;
    Header header;
    std::vector<Vector2> points;
    GB_RECORD(zeta, scheme, offset, tint, alpha, header, points)
};

// The second record differs from the defaults in each member, so a value lost on the way is
// noticed.
ProgressFile TwoLevels() {
    ProgressFile l;
    l.levels.push_back({false, "Balloons", 0, false});
    l.levels.push_back({true, "Park1", 3, true});
    return l;
}

class JsonUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
};

TEST_F(JsonUtilityTest, PrettyFormIsIndentedInDeclarationOrder) {
    // The pretty form uses four spaces for a level, and the members come in the order given to
    // GB_RECORD, not sorted by name.
    const std::string expected =
        "{\n"
        "    \"levels\": [\n"
        "        {\n"
        "            \"isLocked\": false,\n"
        "            \"levelName\": \"Balloons\",\n"
        "            \"numberOfStars\": 0,\n"
        "            \"playedOnce\": false\n"
        "        },\n"
        "        {\n"
        "            \"isLocked\": true,\n"
        "            \"levelName\": \"Park1\",\n"
        "            \"numberOfStars\": 3,\n"
        "            \"playedOnce\": true\n"
        "        }\n"
        "    ]\n"
        "}";
    EXPECT_EQ(JsonUtility::ToJson(TwoLevels(), true), expected);
    // An empty array stays on one line as [] even in the pretty form.
    EXPECT_EQ(JsonUtility::ToJson(ProgressFile{}, true), "{\n    \"levels\": []\n}");
}

TEST_F(JsonUtilityTest, CompactFormAndRoundTrip) {
    Mixed m;
    m.scheme = Scheme::ISO;
    m.header.keys = {"Content-Type"};
    m.header.vals = {"application/json"};
    m.points = {{0.25f, -1}};
    const std::string text = JsonUtility::ToJson(m);
    // An enum is written as its number: ISO is the fourth name, counted from 0, hence 3. Whole
    // floats keep their ".0", so 1 becomes 1.0.
    EXPECT_EQ(text,
              R"({"zeta":0.1,"scheme":3,"offset":{"x":1.0,"y":2.0,"z":3.0},"tint":{"r":1.0,"g":0.5,"b":0.0,"a":1.0},)"
              R"("alpha":2.5,"header":{"keys":["Content-Type"],"vals":["application/json"]},)"
              R"("points":[{"x":0.25,"y":-1.0}]})");

    auto back = JsonUtility::FromJson<Mixed>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->zeta, 0.1f);
    EXPECT_EQ(back->scheme, Scheme::ISO);
    EXPECT_EQ(back->offset, (Vector3{1, 2, 3}));
    EXPECT_EQ(back->tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(back->header.vals, std::vector<std::string>{"application/json"});
    ASSERT_EQ(back->points.size(), 1u);
    EXPECT_EQ(back->points[0], (Vector2{0.25f, -1}));
    // Writing the parsed record again must give the same text, which also covers members that are
    // not compared one by one above.
    EXPECT_EQ(JsonUtility::ToJson(*back), text);

    auto levels = JsonUtility::FromJson<ProgressFile>(JsonUtility::ToJson(TwoLevels(), true));
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->levels.size(), 2u);
    EXPECT_EQ(levels->levels[1].levelName, "Park1");
    EXPECT_EQ(levels->levels[1].numberOfStars, 3);
    EXPECT_TRUE(levels->levels[1].playedOnce);
}

TEST_F(JsonUtilityTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    // The whole number 7 is accepted for a double, and the vector may come as an array although
    // ToJson writes it as an object with x, y and z.
    auto m = JsonUtility::FromJson<Mixed>(R"({"alpha": 7, "future": {"x": 1}, "offset": [4, 5, 6]})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->alpha, 7.0);
    EXPECT_EQ(m->zeta, 0.1f);
    EXPECT_EQ(m->offset, (Vector3{4, 5, 6}));
    EXPECT_EQ(m->tint, (Color{1, 0.5f, 0, 1}));

    // A null counts as not given, so the name stays empty. 2.0 has no fraction and is taken as the
    // integer 2, whereas 1.5 is refused in the next test.
    auto level = JsonUtility::FromJson<ProgressRecord>(R"({"levelName": null, "numberOfStars": 2.0})");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->levelName, "");
    EXPECT_EQ(level->numberOfStars, 2);
}

TEST_F(JsonUtilityTest, BadInputFailsWithAReasonAndNeverThrows) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // This string has to outlive the table, because its case keeps a bare pointer to the
    // characters.
    const std::string deep = "{\"levels\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    const Case cases[] = {
        {R"({"levels": [)", "parse error"},
        {R"({"levels": [{"numberOfStars": 1e400}]})", "number overflow parsing '1e400'"},
        {deep.c_str(), "nesting deeper than 128 levels"},
        {"", "parse error"},
        {"[1, 2]", "expected a JSON object, got an array"},
        {R"({"levels": {}})", "levels: expected an array, got an object"},
        {R"({"levels": [{"numberOfStars": "three"}]})", "levels[0].numberOfStars: expected an integer, got a string"},
        {R"({"levels": [{"numberOfStars": 1.5}]})", "levels[0].numberOfStars: expected an integer, got 1.5"},
        {R"({"levels": [{"isLocked": 1}]})", "levels[0].isLocked: expected true or false, got an integer"},
    };
    // The texts fail in turn on syntax, on number size or depth, on the kind of the top value, and
    // on a single member. In the last group the message starts with the path, such as
    // levels[0].numberOfStars.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(JsonUtility::FromJson<ProgressFile>(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(JsonUtility::FromJson<Mixed>(R"({"scheme": 9})", &error));
    EXPECT_NE(error.find("scheme: enum value 9 is not one of Simple, Realistic, SAE, ISO"), std::string::npos) << error;
    // A double that no float holds.
    for (const char* huge : {R"({"zeta": 1e300})", R"({"offset": [0, -1e39, 0]})", R"({"tint": {"r": 3.5e38}})"}) {
        // The largest float is about 3.4e38, so even 3.5e38 is too big. All three numbers fit a
        // double, so the parser accepts them and the conversion to the member's type has to refuse
        // them.
        EXPECT_FALSE(JsonUtility::FromJson<Mixed>(huge, &error)) << huge;
        EXPECT_NE(error.find("out of range"), std::string::npos) << huge << " -> " << error;
    }

    // Without a place for the message it goes to the log.
    LogCapture log;
    EXPECT_FALSE(JsonUtility::FromJson<ProgressFile>("{oops"));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

TEST_F(JsonUtilityTest, OverwriteChangesOnlyGivenMembersAndNothingOnFailure) {
    // All members start with values other than their defaults, so a member that was reset instead
    // of kept would show.
    ProgressRecord level{true, "Dirt1", 2, true};
    EXPECT_TRUE(JsonUtility::FromJsonOverwrite(R"({"numberOfStars": 3})", level));
    EXPECT_EQ(level.numberOfStars, 3);
    EXPECT_EQ(level.levelName, "Dirt1");
    EXPECT_TRUE(level.isLocked);

    std::string error;
    // The name is valid and stands before the bad member, yet it must not be applied. The record
    // changes as a whole or not at all.
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"({"levelName": "X", "playedOnce": "yes"})", level, &error));
    EXPECT_EQ(level.levelName, "Dirt1");
    EXPECT_TRUE(level.playedOnce);
}

TEST_F(JsonUtilityTest, InvalidUtf8IsReplacedNotThrown) {
    ProgressRecord level;
    // The byte 0xff cannot occur in valid UTF-8. It is replaced by U+FFFD, whose encoding is the
    // three bytes EF BF BD, and the text around it stays.
    level.levelName = "bad \xff byte";
    const std::string text = JsonUtility::ToJson(level);
    EXPECT_NE(text.find("bad \xEF\xBF\xBD byte"), std::string::npos);
}

}  // namespace
