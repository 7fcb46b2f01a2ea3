/*
 * Wraps std::regex so that failures become log lines and plain results. Compile turns a pattern
 * into a Regex, or nothing if it is invalid; each matching method then checks the input length,
 * runs the library call and catches what it throws. The static one-off forms compile first and
 * hand over to the member of the same name.
 */
#include "engine/io/regex.h"

#include <regex>

#include "engine/base/log.h"

namespace engine {

// Defined here so that the header need not include <regex>. Copies of a Regex share one compiled
// expression, which is const and so cannot change under them.
struct Regex::Compiled {
    std::regex expression;
};

namespace {

RegexMatch ToMatch(const std::match_results<std::string_view::const_iterator>& m) {
    RegexMatch out;
    out.value = m.str(0);
    out.index = static_cast<size_t>(m.position(0));
    // Unmatched groups keep their place so the numbering holds: "(a)|(b)" on "b" gives an empty
    // first group and "b" as the second. Group n is at groups[n - 1].
    for (size_t i = 1; i < m.size(); ++i) out.groups.push_back(m[i].matched ? m.str(i) : std::string());
    return out;
}

void MatchFailed(const std::string& pattern, const std::exception& ex) {
    Log::Warning("Regular expression \"" + pattern + "\" could not be matched: " + ex.what());
}

}  // namespace

Regex::Regex(std::string p, std::shared_ptr<const Compiled> c) : pattern(std::move(p)), compiled(std::move(c)) {}

std::optional<Regex> Regex::Compile(std::string_view pattern, bool ignoreCase) {
    try {
        auto flags = std::regex::ECMAScript;
        if (ignoreCase) flags |= std::regex::icase;
        auto compiled = std::make_shared<Compiled>(Compiled{std::regex(pattern.begin(), pattern.end(), flags)});
        return Regex(std::string(pattern), std::move(compiled));
    } catch (const std::regex_error& ex) {
        Log::Warning("Invalid regular expression \"" + std::string(pattern) + "\": " + ex.what());
        return std::nullopt;
    }
}

bool Regex::CheckLength(std::string_view text) const {
    // The limit is inclusive: 4096 bytes are matched, 4097 are not.
    if (text.size() <= kMaxInputLength) return true;
    Log::Warning("Regular expression \"" + pattern + "\" not applied to a text of " + std::to_string(text.size()) +
                 " characters (limit " + std::to_string(kMaxInputLength) + ")");
    return false;
}

bool Regex::IsMatch(std::string_view text) const {
    if (!CheckLength(text)) return false;
    try {
        // Besides finding nothing, the search can throw when the library gives up on a match as
        // too complex; the catch turns that into no match.
        return std::regex_search(text.begin(), text.end(), compiled->expression);
    } catch (const std::exception& ex) {
        MatchFailed(pattern, ex);
        return false;
    }
}

bool Regex::IsFullMatch(std::string_view text) const {
    if (!CheckLength(text)) return false;
    try {
        // regex_match needs the expression to cover the text from end to end, so "a" fails on "ab"
        // where IsMatch succeeds.
        return std::regex_match(text.begin(), text.end(), compiled->expression);
    } catch (const std::exception& ex) {
        MatchFailed(pattern, ex);
        return false;
    }
}

std::optional<RegexMatch> Regex::Match(std::string_view text) const {
    if (!CheckLength(text)) return std::nullopt;
    try {
        std::match_results<std::string_view::const_iterator> m;
        if (!std::regex_search(text.begin(), text.end(), m, compiled->expression)) return std::nullopt;
        return ToMatch(m);
    } catch (const std::exception& ex) {
        MatchFailed(pattern, ex);
        return std::nullopt;
    }
}

std::vector<RegexMatch> Regex::Matches(std::string_view text) const {
    std::vector<RegexMatch> out;
    if (!CheckLength(text)) return out;
    try {
        using Iterator = std::regex_iterator<std::string_view::const_iterator>;
        // The iterator moves on by itself after an empty match, so a pattern such as "a*" still
        // reaches the end.
        for (Iterator it(text.begin(), text.end(), compiled->expression), end; it != end; ++it)
            out.push_back(ToMatch(*it));
    } catch (const std::exception& ex) {
        MatchFailed(pattern, ex);
        // Matches found before the failure are dropped, so the caller gets the full list or an
        // empty one.
        out.clear();
    }
    return out;
}

std::string Regex::Replace(std::string_view text, std::string_view replacement) const {
    if (!CheckLength(text)) return std::string(text);
    try {
        // Built apart from the input, so a failure halfway discards the partial result and the
        // original text is returned.
        std::string out;
        std::regex_replace(std::back_inserter(out), text.begin(), text.end(), compiled->expression,
                           std::string(replacement));
        return out;
    } catch (const std::exception& ex) {
        MatchFailed(pattern, ex);
        return std::string(text);
    }
}

bool Regex::IsMatch(std::string_view text, std::string_view pattern) {
    // The pattern is compiled on every call and with case respected; for repeated use or
    // ignoreCase, keep a Regex from Compile.
    auto r = Compile(pattern);
    return r && r->IsMatch(text);
}

std::optional<RegexMatch> Regex::Match(std::string_view text, std::string_view pattern) {
    auto r = Compile(pattern);
    return r ? r->Match(text) : std::nullopt;
}

std::string Regex::Replace(std::string_view text, std::string_view pattern, std::string_view replacement) {
    auto r = Compile(pattern);
    return r ? r->Replace(text, replacement) : std::string(text);
}

}  // namespace engine
