#pragma once
// Parsing of JSON that comes from outside the program: stored files, content, replies. The
// parser and everything that walks a parsed tree (dumping it, copying it, the scene builder's
// children) recurse per level, so tens of thousands of brackets overflow the stack: the
// nesting is counted before the parser sees the text.
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deepest nesting of arrays and objects taken in. The deepest file we ship (the excavator
// prefab) nests 22 levels; 128 leaves room for much larger scenes.
inline constexpr int kMaxJsonDepth = 128;

class BoundedJson {
public:
    // Why text nests deeper than maxDepth ("nesting deeper than 128 levels at byte 130"), or
    // nullopt. Brackets inside strings do not count.
    static std::optional<std::string> TooDeep(std::string_view text, int maxDepth = kMaxJsonDepth);

    // The parser's exception text without its "[json.exception.parse_error.101] " prefix.
    static std::string CleanMessage(const char* what);

    // Parses text without throwing. Malformed text, nesting deeper than kMaxJsonDepth and a
    // number beyond double range all give a discarded value (is_discarded()) and the reason in
    // *error when error is given.
    template <class J = nlohmann::ordered_json>
    static J Parse(std::string_view text, std::string* error = nullptr) {
        if (auto deep = TooDeep(text)) {
            if (error) *error = *deep;
            return J(J::value_t::discarded);
        }
        try {
            return J::parse(text.begin(), text.end());
        } catch (const std::exception& ex) {
            if (error) *error = CleanMessage(ex.what());
            return J(J::value_t::discarded);
        }
    }
};

}  // namespace engine
