#pragma once
#include <string>

#include "engine/ui/widgets/graphic.h"

namespace engine {

GB_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter,
        LowerRight)
GB_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)

// A text label in a UI rectangle. '\n' breaks lines; with wrap, long lines also break at the
// rectangle's width.
class Text : public Graphic {
    GB_COMPONENT(Text, Graphic)
public:
    std::string text;
    // Empty: the game's default font.
    std::string font;
    // Canvas units.
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Multiplier on the font's line height.
    float lineSpacing = 1.0f;
    bool wrap = true;
    // Shrink the text to fit the rectangle (off: the text keeps fontSize).
    bool bestFit = false;
    GB_FIELDS(text, font, fontSize, fontStyle, alignment, lineSpacing, wrap, bestFit)
};

}  // namespace engine
