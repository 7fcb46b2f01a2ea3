#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/core/transient.h"
#include "engine/ui/widgets/graphic.h"

namespace engine {

GB_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter,
        LowerRight)
GB_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)

// A text label in a UI rectangle. '\n' breaks lines; with wrap, long lines also break at the
// rectangle's width.
//
// `text` is the label's source text as the scene or the code writes it. What the label shows
// is that text through the game's text hook (its translation into the player's language) at
// fontSize times the player's text scale; the source text itself never changes, so code that
// compares labels keeps reading what it wrote.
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

    // The shown text of a source text; none keeps the source as it is.
    using Translator = std::function<std::optional<std::string>(std::string_view source)>;

    // The text this label shows now. Valid until `text` changes or the hook does.
    const std::string& DisplayText() const;

    // Installs the hook every label shows its text through (nullptr: labels show their source).
    // Every label shows the new hook's text from its next draw.
    static void SetTranslator(Translator translator);
    // Every label looks its text up again (the hook's language changed).
    static void RefreshAll();
    // The player's text size, a factor on every label's fontSize (1 normal). A label grows by it
    // only as far as its rectangle allows and never below its fontSize.
    static void SetSizeScale(float scale);
    static float SizeScale();

private:
    struct Shown {
        std::string source;
        std::string text;
        uint64_t generation = 0;
    };
    mutable Transient<Shown> shown;
};

}  // namespace engine
