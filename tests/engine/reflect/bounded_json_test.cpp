/*
 * Checks that JSON text is parsed within a nesting limit and that refusals come back as a
 * discarded value with a message instead of an exception. Two helpers build nested text of a
 * chosen depth, and a table pairs each text with the message expected for it. The table runs
 * through both the ordered and the plain JSON type, and a last test calls the depth check alone
 * with a limit of its own.
 */
#include "engine/reflect/bounded_json.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// For depth 129 the first bracket past the limit is at offset 128, counted from zero, which is the
// byte named in the message.
std::string Nested(int depth, char open, char close, const std::string& inside = "1") {
    return std::string(static_cast<size_t>(depth), open) + inside + std::string(static_cast<size_t>(depth), close);
}

std::string NestedObjects(int depth) {
    std::string text;
    // Each level opens with five bytes, so the 129th brace is at offset 128 * 5 = 640.
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(static_cast<size_t>(depth), '}');
}

TEST(BoundedJsonTest, DeepNestingAndHugeNumbersAreRefusedWithAReason) {
    struct Case {
        std::string text;
        const char* reason;  // empty: parsed
    };
    const Case cases[] = {
        {Nested(kMaxJsonDepth, '[', ']'), ""},
        {NestedObjects(kMaxJsonDepth), ""},
        {Nested(kMaxJsonDepth + 1, '[', ']'), "nesting deeper than 128 levels at byte 128"},
        {NestedObjects(kMaxJsonDepth + 1), "nesting deeper than 128 levels at byte 640"},
        // Far past any stack: refused before a tree is built, closed or not.
        {Nested(200000, '[', ']'), "nesting deeper than 128 levels"},
        {std::string(200000, '{'), "nesting deeper than 128 levels"},
        // Brackets inside strings, escaped quotes among them, are text.
        {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", ""},
        {"[1e400]", "number overflow parsing '1e400'"},
        {"{\"stars\": -1e400}", "number overflow parsing '-1e400'"},
        {"[1e308, 4.9e-324, 18446744073709551615, -9223372036854775808]", ""},
        {"{\"a\": [1,}", "parse error at line 1, column 10"},
        {"", "parse error"},
    };
    for (const auto& c : cases) {
        // Some texts are hundreds of thousands of bytes long, so the trace shows just their start.
        SCOPED_TRACE(c.text.substr(0, 60));
        for (bool ordered : {true, false}) {
            std::string error;
            const bool discarded = ordered ? BoundedJson::Parse<nlohmann::ordered_json>(c.text, &error).is_discarded()
                                           : BoundedJson::Parse<nlohmann::json>(c.text, &error).is_discarded();
            EXPECT_EQ(discarded, *c.reason != '\0');
            // An empty reason is found at position 0 of any string, so this line passes for texts
            // that parse. The check below covers their empty error.
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            if (!discarded) {
                EXPECT_TRUE(error.empty()) << error;
            }
        }
    }
}

TEST(BoundedJsonTest, TooDeepCountsAgainstTheGivenLimit) {
    // The limit itself is still allowed. The braces enclose nothing and are not valid JSON, so the
    // check counts brackets without parsing.
    EXPECT_FALSE(BoundedJson::TooDeep(Nested(10, '{', '}', ""), 10));
    EXPECT_EQ(BoundedJson::TooDeep(Nested(11, '{', '}', ""), 10), "nesting deeper than 10 levels at byte 10");
}

}  // namespace
