#pragma once
#include <string_view>

namespace game {

// The player's text size, three steps, kept in the stored setting "TextSize". Every label grows
// by the step's factor as far as its rectangle allows.
class TextSize {
public:
    enum class Step : int { Normal = 0, Large = 1, Largest = 2 };
    static constexpr std::string_view kKey = "TextSize";

    static float Factor(Step step);
    // The stored step; Normal when absent or out of range.
    static Step Stored();
    // Applies a step to every label and stores it.
    static void Set(Step step);
    // Applies a step without storing it.
    static void Apply(Step step);
};

}  // namespace game
