#pragma once

#include <string>
#include <string_view>

namespace Tarkel::Jobyard {

// UTF-8 text in lower case: ASCII, the Latin-1 and Latin Extended-A letters, Greek and Cyrillic
// capitals are mapped to their small letters ("ÑANDÚ" → "ñandú"); every other character, and any
// byte that is not part of a well-formed UTF-8 sequence, is kept as it is.
std::string Utf8ToLower(std::string_view text);

}  // namespace Tarkel::Jobyard
