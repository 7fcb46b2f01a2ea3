#pragma once

namespace game {

// Marks an English text the code puts on a label; the label shows it in the player's language
// through the text table, and tools/game_texts.py lists the marked texts with the scenes' own,
// so a new one without its Spanish text is caught. printf conversions (%d, %g) stand for numbers.
constexpr const char* ShownText(const char* english) { return english; }

}  // namespace game
