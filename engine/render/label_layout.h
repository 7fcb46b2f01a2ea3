#pragma once
#include <optional>

#include "engine/render/font.h"

namespace engine {

class Text;

// A label's shown text laid out in its rectangle.
struct LabelLayout {
    Font* font = nullptr;
    TextLayoutSettings settings;
    TextLayout layout;
    // The block lies inside the rectangle and no word had to break between its letters.
    bool fits = true;
};

// Lays out a label's shown text (Text::DisplayText) in a rectangle of width x height pixels at
// pixelsPerUnit pixels per canvas unit. The player's text scale enlarges the label as far as the
// rectangle allows (never below its fontSize); a block that does not fit at its fontSize steps
// down by up to a quarter, and with bestFit as far as it must. None
// when the label has no text or its font is missing.
std::optional<LabelLayout> LayoutLabel(const Text& text, float width, float height, float pixelsPerUnit);

}  // namespace engine
