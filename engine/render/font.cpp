/*
 * Turns TrueType files into measured and rasterised glyphs, and places text with them. Find maps a
 * name and style to a path and keeps one face per path. Metrics are font units scaled by the em
 * size, while GetGlyph draws a bitmap into the caller's atlas and remembers its region. LayoutText
 * decodes UTF-8, splits the codepoints into lines, then positions them from the metrics alone, so
 * it touches neither atlas nor glyph cache. The stb face points into the loaded bytes, so the two
 * must live together.
 */
#include "engine/render/font.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/base/log.h"

namespace engine {

struct Font::Info {
    stbtt_fontinfo face;
};

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// "DejaVuSans" in bold italic becomes "DejaVuSans-BoldOblique.ttf" in the font folder.
std::string FacePath(std::string_view name, bool bold, bool italic) {
    std::string family = name.empty() ? "DejaVuSans" : std::string(name);
    // A path is returned as it stands, so bold and italic do not change it.
    if (family.find('/') != std::string::npos || family.ends_with(".ttf")) return family;
    std::string suffix;
    if (bold || italic) {
        suffix = "-";
        if (bold) suffix += "Bold";
        // DejaVu's serif faces call the slant Italic, the others Oblique.
        if (italic) suffix += family.starts_with("DejaVuSerif") ? "Italic" : "Oblique";
    }
    return kFontFolder + family + suffix + ".ttf";
}

}  // namespace

// Defined here because unique_ptr can destroy Info only where the type is complete; the header
// just declares it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("Font " + path + " not found; text is not drawn with it");
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Font> font(new Font());
    font->file = path;
    font->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->info = std::make_unique<Info>();
    // An empty file gets -1 and takes the failure branch below, before stb reads any byte.
    const int offset = font->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->bytes.data(), 0);
    // stb keeps a pointer to the bytes instead of a copy, so the vector must not be resized or
    // reassigned after this.
    if (offset < 0 || !stbtt_InitFont(&font->info->face, font->bytes.data(), offset)) {
        Log::Warning("Font " + path + " is not a TrueType font; text is not drawn with it");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->info->face, &font->ascent, &font->descent, &font->lineGap);
    return font;
}

Font* Font::Find(std::string_view name, bool bold, bool italic) {
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> faces;
    const std::string path = FacePath(name, bold, italic);
    auto it = faces.find(path);
    // A failed load is stored as null too, so a missing file is tried and warned about once.
    if (it == faces.end()) it = faces.emplace(path, Load(path)).first;
    // A missing style falls back to the regular face of the same name. The recursion stops after
    // one step because both flags are then false.
    if (!it->second && (bold || italic)) return Find(name, false, false);
    return it->second.get();
}

// Pixels per font unit. With 2048 units per em, 16 pixels give 16 / 2048, so an advance of 1024
// units becomes 8 pixels.
float Font::Scale(int pixelSize) const {
    return stbtt_ScaleForMappingEmToPixels(&info->face, static_cast<float>(pixelSize));
}
float Font::Ascent(int px) const { return static_cast<float>(ascent) * Scale(px); }
float Font::Descent(int px) const { return static_cast<float>(descent) * Scale(px); }
float Font::LineGap(int px) const { return static_cast<float>(lineGap) * Scale(px); }

float Font::Advance(uint32_t cp, int px) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info->face, static_cast<int>(cp), &advance, &bearing);
    return static_cast<float>(advance) * Scale(px);
}

float Font::Kerning(uint32_t left, uint32_t right, int px) const {
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&info->face, static_cast<int>(left), static_cast<int>(right))) *
           Scale(px);
}

// Index 0 is the font's missing-glyph box.
bool Font::HasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&info->face, static_cast<int>(cp)) != 0; }

const Font::Glyph* Font::GetGlyph(uint32_t cp, int px, CoverageAtlas& atlas) {
    // Cached regions belong to one generation of the atlas. Once it moves on they are dropped, and
    // Glyph pointers returned earlier become invalid.
    if (atlasGeneration != atlas.generation()) {
        glyphs.clear();
        atlasGeneration = atlas.generation();
    }
    // Codepoint above, pixel size in the low 16 bits: 'A' (65) at 14 pixels is 65 * 65536 + 14 =
    // 4259854.
    const uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px & 0xFFFF);
    if (auto it = glyphs.find(key); it != glyphs.end()) return &it->second;
    const float scale = Scale(px);
    Glyph g;
    g.advance = Advance(cp, px);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info->face, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    g.offsetX = x0;
    g.offsetY = y0;
    // A space has an empty box; it skips the drawing but is still cached for its advance.
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    // Nothing has been cached yet, so a later call tries this glyph again.
    if (!atlas.Allocate(w, h, g.region)) return nullptr;
    if (w > 0 && h > 0) {
        std::vector<unsigned char> bitmap(static_cast<size_t>(w) * static_cast<size_t>(h));
        stbtt_MakeCodepointBitmap(&info->face, bitmap.data(), w, h, w, scale, scale, static_cast<int>(cp));
        atlas.Write(g.region, bitmap.data(), w);
    }
    // unordered_map keeps its elements in place when it grows, so the pointer survives later
    // insertions.
    return &glyphs.emplace(key, g).first->second;
}

// The lead byte gives the count of continuation bytes, each adding six bits. E2 82 AC starts as 2,
// becomes 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Covers a stray continuation byte and a sequence cut off by the end of the text, so the
        // loop below stays within s.
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so the byte that broke the sequence is decoded afresh: C3
            // 41 gives U+FFFD, then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

TextLayout LayoutText(const Font& font, std::string_view utf8, const TextLayoutSettings& s) {
    TextLayout layout;
    const int px = std::max(1, s.pixelSize);
    // Descent is negative, so subtracting it adds its depth: 15 - (-4) + 0 is 19 pixels.
    layout.lineHeight = (font.Ascent(px) - font.Descent(px) + font.LineGap(px)) * s.lineSpacing;
    const float ascent = font.Ascent(px);
    const std::vector<uint32_t> text = DecodeUtf8(utf8);

    // Lines of codepoints first, then placement, so every line can be aligned.
    std::vector<std::vector<uint32_t>> lines(1);
    // Sums advances and kerning exactly as the placement loop does; the two must agree or aligned
    // lines drift.
    auto width = [&](const std::vector<uint32_t>& line) {
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            w += font.Advance(line[i], px);
            if (i + 1 < line.size()) w += font.Kerning(line[i], line[i + 1], px);
        }
        return w;
    };
    size_t i = 0;
    while (i < text.size()) {
        const uint32_t c = text[i];
        if (c == '\n') {
            // A newline at the end of the text leaves an empty last line, which counts towards the
            // height.
            lines.emplace_back();
            ++i;
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        if (s.wrapWidth <= 0.0f) {
            lines.back().push_back(c);
            ++i;
            continue;
        }
        // One word (with the spaces before it) at a time.
        size_t end = i;
        while (end < text.size() && text[end] == ' ') ++end;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        // The joined line is measured whole, so kerning across the seam counts.
        std::vector<uint32_t> candidate = lines.back();
        candidate.insert(candidate.end(), text.begin() + static_cast<long>(i), text.begin() + static_cast<long>(end));
        // An empty line takes the word even when it is too wide; otherwise the loop would keep
        // opening new lines without advancing.
        if (width(candidate) <= s.wrapWidth || lines.back().empty()) {
            if (width(candidate) > s.wrapWidth) {
                // A word wider than the line: break it between characters.
                for (size_t k = i; k < end; ++k) {
                    lines.back().push_back(text[k]);
                    // With 10-pixel letters and a wrap width of 25, "abcd" overflows at c, which
                    // moves down: "ab", "cd". The size check keeps one letter on a line narrower
                    // than that letter.
                    if (width(lines.back()) > s.wrapWidth && lines.back().size() > 1) {
                        lines.back().pop_back();
                        lines.emplace_back();
                        if (text[k] != ' ') lines.back().push_back(text[k]);
                    }
                }
            } else {
                lines.back() = std::move(candidate);
            }
            i = end;
        } else {
            // The word itself is not consumed here; the next pass puts it on this empty line.
            lines.emplace_back();
            while (i < text.size() && text[i] == ' ') ++i;  // the break eats the spaces
        }
    }

    for (size_t l = 0; l < lines.size(); ++l) {
        // When wrapping, trailing spaces go before measuring, so they do not shift centred or
        // right-aligned lines.
        std::vector<uint32_t>& line = lines[l];
        while (!line.empty() && line.back() == ' ' && s.wrapWidth > 0) line.pop_back();
        const float w = width(line);
        layout.lineWidths.push_back(w);
        layout.width = std::max(layout.width, w);
        // A 60-pixel line centred in 100 starts at 20. A line wider than alignWidth gets a
        // negative start and overhangs.
        float x = s.alignWidth > 0 ? (s.alignWidth - w) * s.alignX : 0.0f;
        const float baseline = ascent + layout.lineHeight * static_cast<float>(l);
        for (size_t k = 0; k < line.size(); ++k) {
            layout.glyphs.push_back({line[k], x, baseline});
            x += font.Advance(line[k], px);
            if (k + 1 < line.size()) x += font.Kerning(line[k], line[k + 1], px);
        }
    }
    layout.height = layout.lineHeight * static_cast<float>(lines.size());
    return layout;
}

}  // namespace engine
