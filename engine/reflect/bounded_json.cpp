#include "engine/reflect/bounded_json.h"

namespace engine {

std::optional<std::string> BoundedJson::TooDeep(std::string_view text, int maxDepth) {
    // Tracks strings the way the grammar does; on malformed text the count may be off, but the
    // parser refuses such text anyway.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return "nesting deeper than " + std::to_string(maxDepth) + " levels at byte " + std::to_string(i);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

std::string BoundedJson::CleanMessage(const char* what) {
    const std::string_view text(what);
    const size_t close = text.find("] ");
    return std::string(close != std::string_view::npos && text.starts_with("[json.exception") ? text.substr(close + 2)
                                                                                              : text);
}

}  // namespace engine
