/*
 * Defines four enums with fixed numbers and, for each, an EnumEntries overload listing the same
 * names and numbers. The overload is picked by the type of its argument, whose value is ignored,
 * so generic code can pass any value of an enum to get its table. Nothing ties an enum to its
 * table, so a new member has to be added to both.
 */
#pragma once
#include <span>

#include "engine/core/field_visitor.h"

// The enum group played alongside the platform's tweens: what triggers a play, which way it
// runs, and what happens to the object before and after.
namespace Tarkel::Jobyard::AnimationOrTween_JY {

// The numbers are written out, so moving a line does not change a member's value.
enum class Trigger {
    OnClick = 0,
    OnHover = 1,
    OnPress = 2,
    OnHoverTrue = 3,
    OnHoverFalse = 4,
    OnPressTrue = 5,
    OnPressFalse = 6,
    OnActivate = 7,
    OnActivateTrue = 8,
    OnActivateFalse = 9,
    OnDoubleClick = 10,
    OnSelect = 11,
    OnSelectTrue = 12,
    OnSelectFalse = 13,
};

enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };

enum class EnableCondition { DoNothing = 0, EnableThenPlay = 1, IgnoreDisabledState = 2 };

// The signs match Direction: -1 goes with Reverse and 1 with Forward.
enum class DisableCondition { DisableAfterReverse = -1, DoNotDisable = 0, DisableAfterForward = 1 };

// Member names for scene files and the inspector.
inline std::span<const engine::EnumEntry> EnumEntries(Trigger) {
    // Static because the returned span does not own its entries; a local array would be gone once
    // the function returned.
    static const engine::EnumEntry entries[] = {
        {"OnClick", 0},        {"OnHover", 1},      {"OnPress", 2},       {"OnHoverTrue", 3},    {"OnHoverFalse", 4},
        {"OnPressTrue", 5},    {"OnPressFalse", 6}, {"OnActivate", 7},    {"OnActivateTrue", 8}, {"OnActivateFalse", 9},
        {"OnDoubleClick", 10}, {"OnSelect", 11},    {"OnSelectTrue", 12}, {"OnSelectFalse", 13}};
    return entries;
}
inline std::span<const engine::EnumEntry> EnumEntries(Direction) {
    static const engine::EnumEntry entries[] = {{"Reverse", -1}, {"Toggle", 0}, {"Forward", 1}};
    return entries;
}
inline std::span<const engine::EnumEntry> EnumEntries(EnableCondition) {
    static const engine::EnumEntry entries[] = {{"DoNothing", 0}, {"EnableThenPlay", 1}, {"IgnoreDisabledState", 2}};
    return entries;
}
inline std::span<const engine::EnumEntry> EnumEntries(DisableCondition) {
    static const engine::EnumEntry entries[] = {
        {"DisableAfterReverse", -1}, {"DoNotDisable", 0}, {"DisableAfterForward", 1}};
    return entries;
}

}  // namespace Tarkel::Jobyard::AnimationOrTween_JY
