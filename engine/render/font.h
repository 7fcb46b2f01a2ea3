#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/coverage_atlas.h"

namespace engine {

// A TrueType face whose glyphs are rasterised on demand, per pixel size, into a coverage
// atlas. Sizes are em sizes in pixels.
class Font {
public:
    // nullptr (with a warning) when the file cannot be read or is not a font.
    static std::unique_ptr<Font> Load(const std::string& path);
    // The face by name and style: "" is the game's font, DejaVu Sans; another name is a family
    // in the system's DejaVu folder ("DejaVuSansMono") or a path to a .ttf file. nullptr (with
    // one warning per face) when it is missing. Lives for the whole process.
    static Font* Find(std::string_view name, bool bold = false, bool italic = false);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    struct Glyph {
        // Offset of the bitmap's top-left corner from the pen on the baseline, pixels, y down.
        int offsetX = 0, offsetY = 0;
        float advance = 0;
        CoverageAtlas::Region region;
    };

    // Pixels above the baseline, below it (negative) and between lines, at an em size.
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;
    float LineGap(int pixelSize) const;
    float Advance(uint32_t codepoint, int pixelSize) const;
    float Kerning(uint32_t left, uint32_t right, int pixelSize) const;
    bool HasGlyph(uint32_t codepoint) const;
    // The glyph, rasterised into the atlas on first use. nullptr when the atlas is full (clear
    // it and draw again).
    const Glyph* GetGlyph(uint32_t codepoint, int pixelSize, CoverageAtlas& atlas);

    const std::string& path() const { return file; }

private:
    Font() = default;
    float Scale(int pixelSize) const;

    std::string file;
    std::vector<unsigned char> bytes;
    struct Info;
    std::unique_ptr<Info> info;
    int ascent = 0, descent = 0, lineGap = 0;
    std::unordered_map<uint64_t, Glyph> glyphs;
    uint64_t atlasGeneration = 0;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

// Text laid out in lines: glyph pen positions in pixels from the top-left of the block, y
// down to the baseline.
struct TextLayout {
    struct Placed {
        uint32_t codepoint = 0;
        float x = 0, baseline = 0;
    };
    std::vector<Placed> glyphs;
    std::vector<float> lineWidths;
    float width = 0, height = 0;
    float lineHeight = 0;
};

struct TextLayoutSettings {
    int pixelSize = 14;
    float lineSpacing = 1.0f;
    // Lines longer than this break at spaces (or inside a word too long for a line); 0 never.
    float wrapWidth = 0.0f;
    // Lines are aligned within this width: 0 left, 0.5 centred, 1 right.
    float alignWidth = 0.0f;
    float alignX = 0.0f;
};

// Breaks text at '\n' and, with a wrap width, between words.
TextLayout LayoutText(const Font& font, std::string_view utf8, const TextLayoutSettings& settings);

}  // namespace engine
