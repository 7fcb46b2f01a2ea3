// Lower-casing without the C library's locale: a player's level or place name may hold accented
// capitals, and the result must not depend on the machine's language settings.

#include "platform/util/utf8_lower.h"

namespace Tarkel::Jobyard {
namespace {

char32_t LowerCodePoint(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0x80) return c;
    if ((c >= 0xC0 && c <= 0xDE) && c != 0xD7) return c + 32;   // À..Þ, not ×
    // Must precede the range below, where setting the low bit would turn 0x130 into 0x131, the
    // dotless ı.
    if (c == 0x130) return U'i';                                // İ
    // Small letters already have the low bit set and stay: 0x100 becomes 0x101, and 0x101 is
    // unchanged.
    if (c >= 0x100 && c <= 0x137) return c | 1;                 // Ā..ķ: capitals even, smalls odd
    // The pairs start on an odd number here, so only odd values move: 0x139 becomes 0x13A. 0x138
    // is a small letter without a capital and falls between the two ranges.
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;   // Ĺ..ň: capitals odd
    if (c >= 0x14A && c <= 0x177) return c | 1;                 // Ŋ..ŷ
    if (c == 0x178) return 0xFF;                                // Ÿ
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;   // Ź..ž
    // 0x3A2 is an unassigned gap among the capitals; adding 32 would give the final sigma.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek Α..Ϋ
    if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic А..Я
    // These small letters follow those of А..Я, hence the larger step: 0x400 becomes 0x450.
    if (c >= 0x400 && c <= 0x40F) return c + 80;                // Ѐ..Џ
    return c;
}

// Writes the shortest form: the lead byte holds the length mark and the top bits, each further
// byte six more. 0xF1 (ñ) becomes C3 B1.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::string Utf8ToLower(std::string_view text) {
    std::string out;
    // Enough for the whole result, since no mapping here needs more bytes than its source; İ even
    // shrinks from two to one.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Stays 0 for a byte that cannot start a sequence: 80 to C1, or F5 and above.
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        }
        // Tested before any further byte is read, so a sequence cut off by the end of the text
        // counts as malformed.
        bool wellFormed = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) wellFormed = false;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are kept as raw bytes.
        if (wellFormed && ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
                           (length == 4 && (c < 0x10000 || c > 0x10FFFF)))) {
            wellFormed = false;
        }
        if (!wellFormed) {
            // Only one byte is passed through, so decoding resumes right after it: in C3 41 the C3
            // is kept and the A still becomes a.
            out.push_back(text[i]);
            ++i;
            continue;
        }
        AppendUtf8(out, LowerCodePoint(c));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace Tarkel::Jobyard
