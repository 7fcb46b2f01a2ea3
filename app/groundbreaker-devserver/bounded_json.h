#pragma once

#include <string_view>

// Reading JSON that comes from outside the server, with a bound on its nesting. The parser walks the
// text without recursing, but copying, comparing, printing and (in older library versions) freeing a
// value recurse once per level, so a request body nested a few hundred thousand deep would overflow a
// worker thread's stack long after it was parsed. Every request body (and every JSON column read back
// from the database file) is read here and refused past the bound, before anything else touches it.

namespace devserver {

// Most arrays and objects a request body may hold inside one another; the top-level object counts.
// The deepest body the game sends (an event's data inside its list inside the request) is four.
inline constexpr int kMaxJsonDepth = 64;

enum class JsonRead { Ok, Malformed, TooDeep };

template <typename JsonType>
struct BoundedJson {
    JsonRead status = JsonRead::Malformed;
    JsonType value;  // null unless status is Ok
};

// Parses `text`; stops at the first array or object that would open level maxDepth + 1.
template <typename JsonType>
BoundedJson<JsonType> ParseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
    struct TooDeep {};
    using Event = typename JsonType::parse_event_t;
    const typename JsonType::parser_callback_t limit = [maxDepth](int depth, Event event, JsonType&) {
        // `depth` counts the containers around the one opening: 0 for the top level.
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth) throw TooDeep{};
        return true;
    };
    BoundedJson<JsonType> result;
    try {
        JsonType value = JsonType::parse(text, limit, false);
        if (value.is_discarded()) return result;
        result.status = JsonRead::Ok;
        result.value = std::move(value);
    } catch (const TooDeep&) {
        result.status = JsonRead::TooDeep;
    }
    return result;
}

}  // namespace devserver
