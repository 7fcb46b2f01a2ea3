// How a label fills its rectangle. The text is laid out at its font size times the player's
// text scale; a larger size that would run out of the rectangle steps down (by halving the
// range) to the largest that fits, but never below the designed size, so a bigger text size
// never cuts a word or pushes a line out of its box that fitted before. A text that does not
// fit at its designed size (a translation runs longer) steps down by up to a quarter.
#include "engine/render/label_layout.h"

#include <cmath>

#include "engine/ui/widgets/text.h"

namespace engine {
namespace {

// The smallest size a label steps down to on its own, as a part of its fontSize.
constexpr float kSmallestStep = 0.75f;

bool WordsFit(const Font& font, std::string_view text, const TextLayoutSettings& settings) {
    if (settings.wrapWidth <= 0.0f) return true;
    TextLayoutSettings single = settings;
    single.wrapWidth = 0.0f;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start && LayoutText(font, text.substr(start, end - start), single).width > settings.wrapWidth + 0.5f)
            return false;
        start = end + 1;
    }
    return true;
}

bool Fits(const Font& font, std::string_view text, const TextLayoutSettings& settings, const TextLayout& layout,
          float width, float height) {
    return layout.height <= height + 0.5f && layout.width <= width + 0.5f && WordsFit(font, text, settings);
}

}  // namespace

std::optional<LabelLayout> LayoutLabel(const Text& text, float width, float height, float pixelsPerUnit) {
    const std::string& shown = text.DisplayText();
    if (shown.empty()) return std::nullopt;
    const bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    const bool italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
    LabelLayout out;
    out.font = Font::Find(text.font, bold, italic);
    if (!out.font) return std::nullopt;
    const Font& font = *out.font;
    const int anchor = static_cast<int>(text.alignment);
    const int designed = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * pixelsPerUnit)));
    const int scaled = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * Text::SizeScale() * pixelsPerUnit)));
    TextLayoutSettings& s = out.settings;
    s.lineSpacing = text.lineSpacing;
    s.wrapWidth = text.wrap ? width : 0.0f;
    s.alignWidth = width;
    s.alignX = (anchor % 3) * 0.5f;
    auto layoutAt = [&](int size) {
        s.pixelSize = size;
        out.layout = LayoutText(font, shown, s);
        out.fits = Fits(font, shown, s, out.layout, width, height);
        return out.fits;
    };

    if (!layoutAt(scaled) && scaled > designed) {
        // The largest enlarged size that still fits, else the designed size.
        int lo = designed + 1, hi = scaled - 1, best = designed;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (layoutAt(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        layoutAt(best);
    }
    if (!out.fits && s.pixelSize == designed && designed > 1) {
        // A text longer than the one the rectangle was laid out for (another language) steps
        // down, by at most a quarter of its size.
        const int floor = std::max(1, static_cast<int>(std::ceil(static_cast<float>(designed) * kSmallestStep)));
        int lo = floor, hi = designed - 1, best = 0;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (layoutAt(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        layoutAt(best > 0 ? best : designed);
    }
    if (!out.fits && text.bestFit) {
        // The largest size below the designed one whose block fits the rectangle.
        int lo = 1, hi = s.pixelSize - 1, best = 1;
        while (lo <= hi) {
            s.pixelSize = (lo + hi) / 2;
            const TextLayout trial = LayoutText(font, shown, s);
            if (trial.height <= height && trial.width <= width) {
                best = s.pixelSize;
                lo = s.pixelSize + 1;
            } else {
                hi = s.pixelSize - 1;
            }
        }
        layoutAt(best);
        // Shrunk to fit: a word may still break at the smallest size, but nothing leaves the box.
        out.fits = out.layout.height <= height + 0.5f && out.layout.width <= width + 0.5f;
    }
    return out;
}

}  // namespace engine
