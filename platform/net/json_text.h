#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Tarkel::Net {

using Json = nlohmann::ordered_json;

// The text as a JSON string literal: quoted, with quotation marks, backslashes and control
// characters escaped. Bytes that are not UTF-8 become U+FFFD rather than breaking the body.
std::string JsonQuote(std::string_view text);

// Parses text without throwing; a discarded value (is_discarded()) when it is not JSON, nests
// deeper than engine::kMaxJsonDepth or holds a number beyond double range.
[[nodiscard]] Json ParseJson(std::string_view text);

// A member's value as text, or none when the member is missing or null: strings as they are,
// other values as their JSON text (the way the platform's node reader gives them).
[[nodiscard]] std::optional<std::string> MemberText(const Json& object, const char* member);

// Compact JSON text that never throws (invalid UTF-8 is replaced).
std::string DumpJson(const Json& value);

}  // namespace Tarkel::Net
