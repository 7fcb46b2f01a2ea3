/*
 * Turns keys and gamepad inputs into stick positions, converts bindings to and from their stored
 * names, and detects which input a player presses. A StickBinding combines its four directions
 * from the current Input state, going through PadBinding::Read for the gamepad side, and
 * StickShaping::Apply is a separate step for the resulting position. Names are looked up by enum
 * value and parsed by searching the same tables, so both directions agree. PadCapture is the one
 * part that remembers something between frames: Begin records where the axes rest, and Poll
 * compares against that.
 */
#include "engine/input/input_bindings.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Indexed by the KeyCode value, so the order here must match the enum exactly. A name added in the
// wrong place shifts the ones after it and makes stored bindings load as other keys. Too many
// names fail to compile, but too few leave empty entries at the end without an error.
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kKeyNames{"None",
                                                                                      "A",
                                                                                      "B",
                                                                                      "C",
                                                                                      "D",
                                                                                      "E",
                                                                                      "F",
                                                                                      "G",
                                                                                      "H",
                                                                                      "I",
                                                                                      "J",
                                                                                      "K",
                                                                                      "L",
                                                                                      "M",
                                                                                      "N",
                                                                                      "O",
                                                                                      "P",
                                                                                      "Q",
                                                                                      "R",
                                                                                      "S",
                                                                                      "T",
                                                                                      "U",
                                                                                      "V",
                                                                                      "W",
                                                                                      "X",
                                                                                      "Y",
                                                                                      "Z",
                                                                                      "Alpha0",
                                                                                      "Alpha1",
                                                                                      "Alpha2",
                                                                                      "Alpha3",
                                                                                      "Alpha4",
                                                                                      "Alpha5",
                                                                                      "Alpha6",
                                                                                      "Alpha7",
                                                                                      "Alpha8",
                                                                                      "Alpha9",
                                                                                      "Space",
                                                                                      "Return",
                                                                                      "Escape",
                                                                                      "Tab",
                                                                                      "Backspace",
                                                                                      "Delete",
                                                                                      "LeftArrow",
                                                                                      "RightArrow",
                                                                                      "UpArrow",
                                                                                      "DownArrow",
                                                                                      "LeftShift",
                                                                                      "RightShift",
                                                                                      "LeftControl",
                                                                                      "RightControl",
                                                                                      "LeftAlt",
                                                                                      "RightAlt",
                                                                                      "F1",
                                                                                      "F2",
                                                                                      "F3",
                                                                                      "F4",
                                                                                      "F5",
                                                                                      "F6",
                                                                                      "F7",
                                                                                      "F8",
                                                                                      "F9",
                                                                                      "F10",
                                                                                      "F11",
                                                                                      "F12",
                                                                                      "PageUp",
                                                                                      "PageDown",
                                                                                      "Home",
                                                                                      "End",
                                                                                      "Minus",
                                                                                      "Equals",
                                                                                      "LeftBracket",
                                                                                      "RightBracket",
                                                                                      "Comma",
                                                                                      "Period",
                                                                                      "Slash"};

// Same order as GamepadButton, for the same reason as the key names.
constexpr std::array<std::string_view, static_cast<size_t>(GamepadButton::Count)> kButtonNames{
    "A",         "B",          "X",      "Y",        "Back",     "Start",    "LeftShoulder", "RightShoulder",
    "LeftStick", "RightStick", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

// Names carry no sign here; PadBindingName appends it and PadBindingFromName strips it before
// searching.
constexpr std::array<std::string_view, static_cast<size_t>(GamepadAxis::Count)> kAxisNames{
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};

// NaN and infinity become 0 rather than passing through: std::clamp would return a NaN unchanged,
// and it would then spread into the stick position.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// The connection test comes first, so a button or axis value still held in Input cannot count once
// the gamepad is reported gone.
float PadBinding::Read() const {
    if (kind == Kind::None || !Input::gamepadConnected()) return 0.0f;
    switch (kind) {
        case Kind::Button:
            return Input::GetGamepadButton(button) ? 1.0f : 0.0f;
        case Kind::AxisPositive:
            return Clamp01(Input::GetGamepadAxis(axis));
        case Kind::AxisNegative:
            // Negating first makes the negative half read as a positive amount: an axis at -0.4
            // gives 0.4 here and 0 as AxisPositive.
            return Clamp01(-Input::GetGamepadAxis(axis));
        case Kind::None:
            break;
    }
    return 0.0f;
}

// Compares just the field that the kind uses. Two button bindings with different leftover axis
// values are equal, and so are two None bindings whatever else they hold.
bool PadBinding::operator==(const PadBinding& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::None:
            return true;
        case Kind::Button:
            return button == other.button;
        default:
            return axis == other.axis;
    }
}

Vector2 StickBinding::ReadKeys() const {
    // KeyCode::None marks an unbound direction and is filtered out before Input is asked about it.
    auto held = [this](Direction d) { return keys[d] != KeyCode::None && Input::GetKey(keys[d]) ? 1.0f : 0.0f; };
    // Opposite keys held together cancel to 0, and two neighbouring directions give a diagonal
    // such as (1, 1), whose length is about 1.41.
    return {held(Right) - held(Left), held(Up) - held(Down)};
}

// With Right on LeftX+ and Left on LeftX-, an axis at -0.4 reads 0 - 0.4 = -0.4. Since a single
// reading lies in 0..1, the difference stays within -1..1 even when the two directions use
// unrelated inputs.
Vector2 StickBinding::ReadPad() const {
    return {pads[Right].Read() - pads[Left].Read(), pads[Up].Read() - pads[Down].Read()};
}

Vector2 StickShaping::Apply(Vector2 value) const {
    // A single bad component discards the whole position, because the length computed from it
    // would spoil the other one too.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return Vector2::zero();
    const float length = value.magnitude();
    // The cap at 0.95 keeps the divisor 1 - dz at 0.05 or more, so a stored dead zone of 1 cannot
    // cause a division by zero. A non-finite setting counts as no dead zone.
    const float dz = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, 0.95f) : 0.0f;
    // The test against 0 is needed when dz is 0 or the stick is centred, since reach is a divisor
    // further down.
    if (length <= dz || length == 0.0f) return Vector2::zero();
    // Keys held on two axes give a position beyond the unit circle; it keeps its shape here (the
    // joystick gates an axis before it limits the length).
    const float reach = std::min(length, 1.0f);
    // Maps dz..1 onto 0..1, so movement starts from 0 at the edge of the dead zone instead of
    // jumping. With dz 0.2, a length of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5.
    const float stretched = (reach - dz) / (1.0f - dz);
    // A negative sensitivity is held at 0 so that it cannot reverse the stick; flipping is left to
    // invertX and invertY.
    const float factor = std::isfinite(sensitivity) ? std::max(sensitivity, 0.0f) : 1.0f;
    // Dividing by reach rather than length preserves the excess of a key diagonal: (1, 1) with no
    // dead zone and factor 1 has reach 1 and stays (1, 1). For lengths up to 1 the result has
    // length stretched * factor, in the same direction.
    Vector2 out = value * (stretched * factor / reach);
    if (invertX) out.x = -out.x;
    if (invertY) out.y = -out.y;
    return out;
}

// A value outside the table, such as KeyCode::Count, gives an empty view instead of reading past
// the end.
std::string_view KeyName(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view{};
}

// The search starts at 1, so "None" gives nullopt like an unknown name. PadBindingFromName
// differs: there "None" is a valid, empty binding. Matching is exact, including case.
std::optional<KeyCode> KeyFromName(std::string_view name) {
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

std::string_view GamepadButtonName(GamepadButton button) {
    const auto i = static_cast<size_t>(button);
    return i < kButtonNames.size() ? kButtonNames[i] : std::string_view{};
}

std::string_view GamepadAxisName(GamepadAxis axis) {
    const auto i = static_cast<size_t>(axis);
    return i < kAxisNames.size() ? kAxisNames[i] : std::string_view{};
}

// The sign is part of the name because the two halves of an axis are separate bindings;
// PadBindingFromName reads the result back.
std::string PadBindingName(const PadBinding& binding) {
    switch (binding.kind) {
        case PadBinding::Kind::Button:
            return std::string(GamepadButtonName(binding.button));
        case PadBinding::Kind::AxisPositive:
            return std::string(GamepadAxisName(binding.axis)) + "+";
        case PadBinding::Kind::AxisNegative:
            return std::string(GamepadAxisName(binding.axis)) + "-";
        case PadBinding::Kind::None:
            break;
    }
    return "None";
}

std::optional<PadBinding> PadBindingFromName(std::string_view name) {
    if (name == "None") return PadBinding{};
    // Buttons are tried before the length check below, since names such as "A" are a single
    // character.
    for (size_t i = 0; i < kButtonNames.size(); ++i)
        if (kButtonNames[i] == name) return PadBinding::Button(static_cast<GamepadButton>(i));
    // An axis name needs at least one character plus its sign. This also keeps back() from being
    // called on an empty view.
    if (name.size() < 2) return std::nullopt;
    const char sign = name.back();
    if (sign != '+' && sign != '-') return std::nullopt;
    name.remove_suffix(1);
    for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (kAxisNames[i] == name) {
            const auto axis = static_cast<GamepadAxis>(i);
            return sign == '+' ? PadBinding::AxisPositive(axis) : PadBinding::AxisNegative(axis);
        }
    return std::nullopt;
}

KeyCode KeyPressedThisFrame() {
    // Starts after None, which stands for no key in the result. If several keys went down in the
    // same frame, the lowest enum value wins.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i)
        if (Input::GetKeyDown(static_cast<KeyCode>(i))) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

// Call this when the wait starts, before the first Poll. Without it the axes are compared with 0,
// or with the positions from the previous wait.
void PadCapture::Begin() {
    for (size_t i = 0; i < rest.size(); ++i) rest[i] = Input::GetGamepadAxis(static_cast<GamepadAxis>(i));
}

std::optional<PadBinding> PadCapture::Poll(float threshold) {
    if (!Input::gamepadConnected()) return std::nullopt;
    // Buttons are checked before axes, so a button going down wins over a stick pushed in the same
    // frame.
    for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i)
        if (Input::GetGamepadButtonDown(static_cast<GamepadButton>(i)))
            return PadBinding::Button(static_cast<GamepadButton>(i));
    for (size_t i = 0; i < rest.size(); ++i) {
        const auto axis = static_cast<GamepadAxis>(i);
        const float v = Input::GetGamepadAxis(axis);
        // An axis must be at least threshold from zero and have moved at least half of threshold
        // from rest. With 0.6, an axis resting at 0.5 and now at 0.65 is ignored (moved 0.15,
        // needs 0.3), while one going from 0.2 to 0.7 is taken.
        if (!std::isfinite(v) || std::abs(v) < threshold || std::abs(v - rest[i]) < threshold * 0.5f) continue;
        return v > 0.0f ? PadBinding::AxisPositive(axis) : PadBinding::AxisNegative(axis);
    }
    return std::nullopt;
}

}  // namespace engine
