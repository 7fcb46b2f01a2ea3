#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/input_bindings.h"

namespace game {

// The eight motion directions of the two joysticks a player can bind.
enum class MotionDirection { LeftUp, LeftDown, LeftLeft, LeftRight, RightUp, RightDown, RightLeft, RightRight, Count };

// The player's keyboard and gamepad bindings and stick tuning, kept in the stored settings and
// read by the joysticks' device input every frame, so a change holds from the next frame.
//
// Stored keys: "Bind.<Direction>.Key" (a key name, "W"), "Bind.<Direction>.Pad" (a gamepad
// input, "DpadUp" or "LeftY+"), "StickDeadZone" (0..0.4), "StickSensitivity" (0.5..2),
// "Invert.LeftX" / "Invert.LeftY" / "Invert.RightX" / "Invert.RightY" and "SwapSticks" (0/1).
// A stored value that does not read is logged and that setting keeps its default.
class ControlBindings {
public:
    static constexpr int kDirections = static_cast<int>(MotionDirection::Count);
    static constexpr float kMaxDeadZone = 0.4f;
    static constexpr float kMinSensitivity = 0.5f;
    static constexpr float kMaxSensitivity = 2.0f;
    static constexpr std::string_view kDeadZoneKey = "StickDeadZone";
    static constexpr std::string_view kSensitivityKey = "StickSensitivity";
    static constexpr std::string_view kSwapKey = "SwapSticks";
    // Joystick axes in the order of the invert switches: left X, left Y, right X, right Y.
    static constexpr std::array<std::string_view, 4> kInvertKeys{"Invert.LeftX", "Invert.LeftY", "Invert.RightX",
                                                                 "Invert.RightY"};

    enum class Outcome {
        Bound,
        // The input was bound to another direction, which took this one's old input.
        Swapped,
        // The input belongs to the menus or the pause (Esc, Enter, Tab, F1; Start, Back).
        Refused,
    };
    struct Result {
        Outcome outcome = Outcome::Bound;
        // The direction that took the old input when swapped.
        MotionDirection other = MotionDirection::LeftUp;
    };

    // "LeftUp", "RightRight".
    static std::string_view DirectionName(MotionDirection direction);
    static engine::KeyCode DefaultKey(MotionDirection direction);
    static engine::PadBinding DefaultPad(MotionDirection direction);

    static engine::KeyCode Key(MotionDirection direction);
    static engine::PadBinding Pad(MotionDirection direction);
    // Binds and stores at once.
    static Result BindKey(MotionDirection direction, engine::KeyCode key);
    static Result BindPad(MotionDirection direction, engine::PadBinding pad);
    static bool IsReservedKey(engine::KeyCode key);
    static bool IsReservedPad(const engine::PadBinding& pad);

    static float DeadZone();
    static float Sensitivity();
    // axis: 0 left X, 1 left Y, 2 right X, 3 right Y.
    static bool Inverted(int axis);
    static bool Swapped();
    // Clamped to the ranges above and stored.
    static void SetDeadZone(float value);
    static void SetSensitivity(float value);
    static void SetInverted(int axis, bool on);
    static void SetSwapped(bool on);

    // A joystick's bindings (rightStick false: the left one), before any swap.
    static engine::StickBinding StickFor(bool rightStick);
    // The tuning a joystick's value goes through (its own invert switches).
    static engine::StickShaping ShapingFor(bool rightStick);
    // What a joystick reads in one look (every frame): the bindings that drive it (the other
    // side's when the sticks are swapped) and its tuning.
    static void ForJoystick(bool rightJoystick, engine::StickBinding& stick, engine::StickShaping& shaping);

    // Reads every binding and tuning from the stored settings (warnings for what does not read).
    static void LoadStored();
    // Every binding and tuning back to its default (the stored keys are removed).
    static void ResetToDefaults();
    // A key or gamepad input as the Options screen shows it ("T", "↑", "Space", "D-pad ↑").
    static std::string KeyLabel(engine::KeyCode key);
    static std::string PadLabel(const engine::PadBinding& pad);
    static std::string KeyPrefKey(MotionDirection direction);
    static std::string PadPrefKey(MotionDirection direction);
};

}  // namespace game
