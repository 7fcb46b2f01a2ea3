#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/input.h"
#include "engine/math/vector.h"

namespace engine {

// One gamepad input read as a single direction: a button (0 or 1), or one half of an axis
// (the part of the axis toward that sign, 0..1).
struct PadBinding {
    enum class Kind { None, Button, AxisPositive, AxisNegative };
    Kind kind = Kind::None;
    GamepadButton button = GamepadButton::A;
    GamepadAxis axis = GamepadAxis::LeftX;

    static PadBinding Button(GamepadButton b) { return {.kind = Kind::Button, .button = b}; }
    static PadBinding AxisPositive(GamepadAxis a) { return {.kind = Kind::AxisPositive, .axis = a}; }
    static PadBinding AxisNegative(GamepadAxis a) { return {.kind = Kind::AxisNegative, .axis = a}; }

    // 0..1 now (0 without a gamepad).
    float Read() const;
    bool operator==(const PadBinding& other) const;
};

// The four directions of one stick, each a key and a gamepad input.
struct StickBinding {
    enum Direction { Up, Down, Left, Right, DirectionCount };
    std::array<KeyCode, DirectionCount> keys{KeyCode::None, KeyCode::None, KeyCode::None, KeyCode::None};
    std::array<PadBinding, DirectionCount> pads{};

    // The keys held now as a stick position: each axis -1, 0 or 1.
    Vector2 ReadKeys() const;
    // The gamepad inputs as a stick position: right minus left, up minus down. Both halves of
    // one axis give back the axis itself, so an analogue stick stays analogue.
    Vector2 ReadPad() const;
};

// What the player tunes about a stick, applied to its position: a radial dead zone (positions
// shorter than deadZone read as 0 and the rest is stretched back over 0..1), then a factor,
// then each axis flipped if asked. The length is not limited here: a joystick limits it to 1
// after gating its axes, so keys held on two axes still reach a gated stick's full length.
struct StickShaping {
    float deadZone = 0.0f;
    float sensitivity = 1.0f;
    bool invertX = false;
    bool invertY = false;

    Vector2 Apply(Vector2 value) const;
};

// Stable names for stored bindings: a key's enum name ("T", "UpArrow", "Alpha1"), a gamepad
// input as a button name ("A", "DpadUp") or an axis with its sign ("LeftY+", "TriggerLeft+").
std::string_view KeyName(KeyCode key);
std::optional<KeyCode> KeyFromName(std::string_view name);
std::string PadBindingName(const PadBinding& binding);
std::optional<PadBinding> PadBindingFromName(std::string_view name);
std::string_view GamepadButtonName(GamepadButton button);
std::string_view GamepadAxisName(GamepadAxis axis);

// The first key (in KeyCode order) that went down this frame, else KeyCode::None.
KeyCode KeyPressedThisFrame();

// Waits for the player to press a gamepad input: a button going down, or an axis pushed past
// the threshold from where it rested when the wait began (a stick resting a little off centre,
// or a trigger, does not answer by itself).
class PadCapture {
public:
    void Begin();
    std::optional<PadBinding> Poll(float threshold = 0.6f);

private:
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> rest{};
};

}  // namespace engine
