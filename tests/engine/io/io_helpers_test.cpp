/*
 * Tests three small helpers that share no state with each other: regular expressions, random
 * identifiers and the detection of the user's language. Bad input is expected to give an empty or
 * unchanged result plus a logged warning, not an exception. The language test changes the
 * environment of the whole process and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/base/log.h"
#include "engine/io/regex.h"
#include "engine/io/system_language.h"
#include "engine/io/uuid.h"

using namespace engine;

namespace {

class IoHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
};

TEST_F(IoHelpersTest, RegexMatchesAndFailsSafely) {
    // The single digits of "1.1" do not satisfy three digits in a row, so the match is 404, which
    // starts at index 9, right after "HTTP/1.1 ".
    auto status = Regex::Match("HTTP/1.1 404 Not Found", R"(\d{3})");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->value, "404");
    EXPECT_EQ(status->index, 9u);

    auto email = Regex::Compile(R"(^([^@\s]+)@([^@\s]+)$)");
    ASSERT_TRUE(email);
    EXPECT_TRUE(email->IsMatch("crew@example.com"));
    EXPECT_FALSE(email->IsMatch("not an address"));
    // The groups hold the captures alone; the whole match is not among them.
    EXPECT_EQ(email->Match("crew@example.com")->groups, (std::vector<std::string>{"crew", "example.com"}));
    EXPECT_EQ(Regex::Replace("a1b22c333", R"(\d+)", "#"), "a#b#c#");
    EXPECT_EQ(Regex::Compile("(\\w)(\\d)")->Replace("x1 y2", "$2$1"), "1x 2y");
    EXPECT_EQ(Regex::Compile("\\d")->Matches("a1b2c3").size(), 3u);
    // The second argument makes the pattern ignore case.
    EXPECT_TRUE(Regex::Compile("ABC", true)->IsFullMatch("abc"));

    LogCapture log;
    EXPECT_FALSE(Regex::Compile("(unclosed"));
    EXPECT_FALSE(Regex::IsMatch("text", "[z-a]"));
    // With a pattern that does not compile, Replace hands back the text unchanged.
    EXPECT_EQ(Regex::Replace("keep me", "(", "x"), "keep me");
    // Long inputs would overflow the matcher's stack; they are refused instead.
    EXPECT_FALSE(Regex::IsMatch(std::string(200000, 'a'), "(a|b)*c"));
    // One warning for each of the four calls above: three bad patterns and one refused input.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 4);
}

TEST_F(IoHelpersTest, UuidsAreVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = Uuid::NewV4();
        ASSERT_TRUE(Uuid::IsValid(id)) << id;
        // In the 8-4-4-4-12 layout index 14 opens the third group and holds the version, and index
        // 19 opens the fourth and holds the variant, whose top two bits 10 leave only 8, 9, a or
        // b.
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        // Comparing with a lowercased copy proves that no uppercase hex digit is produced.
        EXPECT_EQ(id, [&] {
            std::string lower = id;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return lower;
        }());
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
    // The first text lacks its last group; the second has an underscore where a hyphen belongs.
    EXPECT_FALSE(Uuid::IsValid("0b5c1a2e-1234-4abc-8def"));
    EXPECT_FALSE(Uuid::IsValid("0b5c1a2e_1234-4abc-8def-0123456789ab"));
}

TEST_F(IoHelpersTest, SystemLanguageFromLocale) {
    struct Case {
        const char* locale;
        const char* name;
        const char* code;
    };
    // C, POSIX and an empty locale count as English. A language that is not recognised is named
    // Unknown but keeps its code.
    const Case cases[] = {
        {"es_MX.UTF-8", "Spanish", "es"}, {"en_US.UTF-8", "English", "en"}, {"pt_BR:pt", "Portuguese", "pt"},
        {"C", "English", "en"},           {"POSIX", "English", "en"},       {"C.UTF-8", "English", "en"},
        {"de", "German", "de"},           {"xx_YY", "Unknown", "xx"},       {"", "English", "en"},
    };
    for (const auto& c : cases) {
        const LanguageInfo info = SystemLanguage::FromLocale(c.locale);
        EXPECT_EQ(info.name, c.name) << c.locale;
        EXPECT_EQ(info.code, c.code) << c.locale;
    }

    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // An empty optional marks a variable that was unset, which must be restored differently from
    // one set to an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        unsetenv(n);
    }
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::Get().name, "French");
    // LC_ALL is consulted before LC_MESSAGES, but C names no language, so the search moves on to
    // Spanish. LANG still says French and loses.
    setenv("LC_ALL", "C", 1);
    setenv("LC_MESSAGES", "es_ES.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::Get().name, "Spanish") << "a C locale is skipped";
    // LANGUAGE may list several choices separated by colons; it outranks the other variables and
    // its first entry wins.
    setenv("LANGUAGE", "de_DE:en", 1);
    EXPECT_EQ(SystemLanguage::Get().code, "de");
    // The checks above are EXPECTs, so a failed one still reaches this restore.
    for (auto& [n, v] : saved) {
        if (v)
            setenv(n.c_str(), v->c_str(), 1);
        else
            unsetenv(n.c_str());
    }
}

}  // namespace
