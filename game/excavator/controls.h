#pragma once
#include <string_view>

#include "engine/core/field_visitor.h"

namespace game {

// The player's control scheme. Simple/Realistic is stored under "Controls", SAE/ISO under
// "ControlsSAEISO" (0 = SAE, 1 = ISO).
GB_ENUM(Controls, Simple, Realistic, SAE, ISO)

// Which of the two on-screen joysticks.
GB_ENUM(Side, Left, Right)

// Stored-setting keys of the control scheme.
inline constexpr std::string_view ControlsKey = "Controls";
inline constexpr std::string_view ControlsSAEISOKey = "ControlsSAEISO";

}  // namespace game
