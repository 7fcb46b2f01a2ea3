#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RegexMatch {
    // The matched text and where it starts in the input.
    std::string value;
    size_t index = 0;
    // Capture groups 1..n; an unmatched group is empty.
    std::vector<std::string> groups;
};

// ECMAScript regular expressions that fail safely: a bad pattern gives no Regex (with a
// warning), and a match that the library cannot complete reads as no match (with a warning)
// instead of an exception or a crash. Inputs longer than kMaxInputLength are refused, as the
// library's matcher recurses per character and would overflow the stack on long texts.
class Regex {
public:
    static constexpr size_t kMaxInputLength = 4096;

    static std::optional<Regex> Compile(std::string_view pattern, bool ignoreCase = false);

    // A match anywhere in text.
    bool IsMatch(std::string_view text) const;
    // The whole text matches.
    bool IsFullMatch(std::string_view text) const;
    std::optional<RegexMatch> Match(std::string_view text) const;
    std::vector<RegexMatch> Matches(std::string_view text) const;
    // Every match replaced; "$1" in replacement stands for group 1, "$&" for the match.
    // Returns text unchanged when matching fails.
    std::string Replace(std::string_view text, std::string_view replacement) const;
    const std::string& Pattern() const { return pattern; }

    // One-off forms; a bad pattern reads as no match and leaves text unchanged.
    static bool IsMatch(std::string_view text, std::string_view pattern);
    static std::optional<RegexMatch> Match(std::string_view text, std::string_view pattern);
    static std::string Replace(std::string_view text, std::string_view pattern, std::string_view replacement);

private:
    struct Compiled;
    Regex(std::string pattern, std::shared_ptr<const Compiled> compiled);
    bool CheckLength(std::string_view text) const;

    std::string pattern;
    std::shared_ptr<const Compiled> compiled;
};

}  // namespace engine
