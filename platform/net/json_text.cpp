/*
 * Wraps the JSON library so that callers can read and write text without handling its exceptions.
 */
#include "platform/net/json_text.h"

#include "engine/reflect/bounded_json.h"

namespace Tarkel::Net {

std::string JsonQuote(std::string_view text) {
    // The indent of -1 keeps the output on one line, and false leaves non-ASCII characters
    // unescaped.
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json ParseJson(std::string_view text) { return engine::BoundedJson::Parse<Json>(text); }

std::optional<std::string> MemberText(const Json& object, const char* member) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(member);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (found->is_string()) return found->get<std::string>();
    // The number 40.5 becomes "40.5" and true becomes "true"; objects and arrays become compact
    // JSON.
    return DumpJson(*found);
}

std::string DumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace Tarkel::Net
