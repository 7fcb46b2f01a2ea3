// The bindings live in the stored settings; what the joysticks read every frame is a copy made
// from them, made again whenever the settings change (a choice on the Options screen, a reset,
// the file read again). A stored value that does not read is warned about once per reading of
// the file and that setting keeps its default, so a hand-edited file never leaves a direction
// without an input.
#include "game/shell/control_bindings.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/log.h"
#include "engine/io/player_prefs.h"
#include "game/localization/shown_text.h"

namespace game {
namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::KeyCode;
using engine::PadBinding;

// Indexed by MotionDirection, so the order must match the enum. The names also form the stored
// keys, and renaming one would leave a player's saved binding unread.
constexpr std::array<std::string_view, ControlBindings::kDirections> kNames{
    "LeftUp", "LeftDown", "LeftLeft", "LeftRight", "RightUp", "RightDown", "RightLeft", "RightRight"};

// The keys chosen clear of the development shortcuts (W, C, U, P, O, I, B, 1) and the free-drag
// prototype's W/A/S/D: T/G/F/H for the left joystick, the arrows for the right one.
constexpr std::array<KeyCode, ControlBindings::kDirections> kDefaultKeys{
    KeyCode::T,       KeyCode::G,         KeyCode::F,         KeyCode::H,
    KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow};

// Up is the positive side of a Y axis and right the positive side of an X axis. The default case
// stands for RightRight.
PadBinding DefaultPadOf(int i) {
    switch (static_cast<MotionDirection>(i)) {
        case MotionDirection::LeftUp:
            return PadBinding::AxisPositive(GamepadAxis::LeftY);
        case MotionDirection::LeftDown:
            return PadBinding::AxisNegative(GamepadAxis::LeftY);
        case MotionDirection::LeftLeft:
            return PadBinding::AxisNegative(GamepadAxis::LeftX);
        case MotionDirection::LeftRight:
            return PadBinding::AxisPositive(GamepadAxis::LeftX);
        case MotionDirection::RightUp:
            return PadBinding::AxisPositive(GamepadAxis::RightY);
        case MotionDirection::RightDown:
            return PadBinding::AxisNegative(GamepadAxis::RightY);
        case MotionDirection::RightLeft:
            return PadBinding::AxisNegative(GamepadAxis::RightX);
        default:
            return PadBinding::AxisPositive(GamepadAxis::RightX);
    }
}

// One complete set of settings. The key and pad arrays hold the left joystick's four directions at
// 0..3 and the right one's at 4..7, and invert follows the order of kInvertKeys. pads starts
// without the defaults, which ReadStored fills in.
struct Bindings {
    std::array<KeyCode, ControlBindings::kDirections> keys = kDefaultKeys;
    std::array<PadBinding, ControlBindings::kDirections> pads{};
    float deadZone = 0.0f;
    float sensitivity = 1.0f;
    std::array<bool, 4> invert{};
    bool swap = false;
};

// The copy made from the stored settings, with the two PlayerPrefs counters it was made at:
// revision tells when to read again, loads when to forget the warnings.
struct Cache {
    Bindings current;
    bool valid = false;
    uint64_t revision = 0;
    uint64_t loads = 0;
    // Warnings already given since the file was last read.
    std::set<std::string> warned;
};

// Built on first use, so it does not depend on the initialisation order of other static objects.
Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The set remembers key and message together, so a second, different bad value under the same key
// is warned about as well.
void WarnOnce(Cache& cache, const std::string& key, const std::string& what) {
    if (!cache.warned.insert(key + "=" + what).second) return;
    engine::Log::Warning("Settings: \"" + key + "\" holds " + what + "; that setting keeps its default");
}

// A stored 0/1 switch; anything else warns and reads as off.
bool ReadSwitch(Cache& cache, std::string_view key) {
    if (!engine::PlayerPrefs::HasKey(key)) return false;
    // The fallback -1 is neither 0 nor 1, so it ends in the warning below and is not taken for a
    // real switch value.
    const int v = engine::PlayerPrefs::GetInt(key, -1);
    if (v == 0 || v == 1) return v == 1;
    WarnOnce(cache, std::string(key), "a value that is not 0 or 1");
    return false;
}

// A missing key gives the fallback silently; a value that is present but unusable gives it with a
// warning.
float ReadRange(Cache& cache, std::string_view key, float lo, float hi, float fallback) {
    if (!engine::PlayerPrefs::HasKey(key)) return fallback;
    // NaN as the fallback fails the isfinite test, so it cannot pass for a number in range.
    const float v = engine::PlayerPrefs::GetFloat(key, std::nanf(""));
    // The small tolerance forgives rounding in the stored text, and the clamp then brings the
    // value back inside. With a maximum of 0.4, a stored 0.40005 becomes 0.4, while 0.41 is
    // refused.
    if (std::isfinite(v) && v >= lo - 1e-4f && v <= hi + 1e-4f) return std::clamp(v, lo, hi);
    // Three characters of to_string are enough for these limits: 0.4 prints as 0.400000 and is cut
    // to 0.4, so the dead zone's message reads 0.0..0.4.
    WarnOnce(cache, std::string(key),
             "a value outside " + std::to_string(lo).substr(0, 3) + ".." + std::to_string(hi).substr(0, 3));
    return fallback;
}

// Starts from the defaults and overwrites a slot only with a stored value that passes its check,
// so one bad entry does not affect the others. Two directions stored with the same input both keep
// it; swapping happens only in BindKey and BindPad.
Bindings ReadStored(Cache& cache) {
    Bindings b;
    for (int i = 0; i < ControlBindings::kDirections; ++i) b.pads[i] = DefaultPadOf(i);
    for (int i = 0; i < ControlBindings::kDirections; ++i) {
        const auto dir = static_cast<MotionDirection>(i);
        const std::string keyKey = ControlBindings::KeyPrefKey(dir);
        if (engine::PlayerPrefs::HasKey(keyKey)) {
            const std::string name = engine::PlayerPrefs::GetString(keyKey, "");
            const auto key = engine::KeyFromName(name);
            // The reserved check is repeated here because a name from the file has not been
            // through BindKey.
            if (key && !ControlBindings::IsReservedKey(*key))
                b.keys[i] = *key;
            else
                WarnOnce(cache, keyKey, "\"" + name + "\", which is not a key a joystick can use");
        }
        const std::string padKey = ControlBindings::PadPrefKey(dir);
        if (engine::PlayerPrefs::HasKey(padKey)) {
            const std::string name = engine::PlayerPrefs::GetString(padKey, "");
            const auto pad = engine::PadBindingFromName(name);
            if (pad && !ControlBindings::IsReservedPad(*pad))
                b.pads[i] = *pad;
            else
                WarnOnce(cache, padKey, "\"" + name + "\", which is not a gamepad input a joystick can use");
        }
    }
    b.deadZone = ReadRange(cache, ControlBindings::kDeadZoneKey, 0.0f, ControlBindings::kMaxDeadZone, 0.0f);
    b.sensitivity = ReadRange(cache, ControlBindings::kSensitivityKey, ControlBindings::kMinSensitivity,
                              ControlBindings::kMaxSensitivity, 1.0f);
    for (int axis = 0; axis < 4; ++axis) b.invert[axis] = ReadSwitch(cache, ControlBindings::kInvertKeys[axis]);
    b.swap = ReadSwitch(cache, ControlBindings::kSwapKey);
    return b;
}

// Gives the up-to-date copy and reads the settings again only if their revision has moved, so a
// call in each frame normally costs one comparison. The reference points into the cache, and a
// later call may overwrite what it shows.
const Bindings& Current() {
    Cache& cache = TheCache();
    const uint64_t revision = engine::PlayerPrefs::Revision();
    if (!cache.valid || revision != cache.revision) {
        const uint64_t loads = engine::PlayerPrefs::LoadCount();
        // Cleared before ReadStored, so a value that is still bad after the file was read again is
        // reported again. A change made in the game moves the revision but not the load count, and
        // repeats no warning.
        if (loads != cache.loads) cache.warned.clear();
        cache.loads = loads;
        cache.current = ReadStored(cache);
        // Asked for again after the read, so a revision that moved meanwhile does not cause
        // another read at the next call.
        cache.revision = engine::PlayerPrefs::Revision();
        cache.valid = true;
    }
    return cache.current;
}

// Keeps a value outside the enum's directions within the arrays: Count, which is 8, becomes 7 and
// so stands for RightRight.
int Index(MotionDirection d) { return std::clamp(static_cast<int>(d), 0, ControlBindings::kDirections - 1); }

}  // namespace

std::string_view ControlBindings::DirectionName(MotionDirection direction) { return kNames[Index(direction)]; }
engine::KeyCode ControlBindings::DefaultKey(MotionDirection direction) { return kDefaultKeys[Index(direction)]; }
engine::PadBinding ControlBindings::DefaultPad(MotionDirection direction) { return DefaultPadOf(Index(direction)); }
// LeftUp gives "Bind.LeftUp.Key". Reading, binding and resetting all build their keys here, so
// they cannot drift apart.
std::string ControlBindings::KeyPrefKey(MotionDirection d) { return "Bind." + std::string(DirectionName(d)) + ".Key"; }
std::string ControlBindings::PadPrefKey(MotionDirection d) { return "Bind." + std::string(DirectionName(d)) + ".Pad"; }

engine::KeyCode ControlBindings::Key(MotionDirection direction) { return Current().keys[Index(direction)]; }
engine::PadBinding ControlBindings::Pad(MotionDirection direction) { return Current().pads[Index(direction)]; }

// None and Count are refused because they name no real key, the others because the menus and the
// pause use them. Both BindKey and ReadStored ask this.
bool ControlBindings::IsReservedKey(engine::KeyCode key) {
    switch (key) {
        case KeyCode::None:
        case KeyCode::Count:
        case KeyCode::Escape:
        case KeyCode::Return:
        case KeyCode::Tab:
        case KeyCode::F1:
            return true;
        default:
            return false;
    }
}

// Only the Start and Back buttons and an empty binding are reserved; an axis is always allowed.
bool ControlBindings::IsReservedPad(const engine::PadBinding& pad) {
    if (pad.kind == PadBinding::Kind::None) return true;
    return pad.kind == PadBinding::Kind::Button &&
           (pad.button == GamepadButton::Start || pad.button == GamepadButton::Back);
}

// Stores the key for the direction. If another direction holds it, that one gets this direction's
// old key, so neither is left without one. With the defaults, binding LeftUp to the up arrow
// stores T for RightUp and returns Swapped with RightUp as other. A refused key changes nothing in
// the settings.
ControlBindings::Result ControlBindings::BindKey(MotionDirection direction, engine::KeyCode key) {
    if (IsReservedKey(key)) return {.outcome = Outcome::Refused};
    // The writes below go to PlayerPrefs and leave this copy as it is until the next Current call,
    // so b stays consistent through the loop.
    const Bindings& b = Current();
    const int i = Index(direction);
    const KeyCode old = b.keys[i];
    Result result;
    for (int j = 0; j < kDirections; ++j) {
        // The direction itself is skipped, so binding the key it already has returns Bound. The
        // first other holder ends the search.
        if (j == i || b.keys[j] != key) continue;
        result = {.outcome = Outcome::Swapped, .other = static_cast<MotionDirection>(j)};
        engine::PlayerPrefs::SetString(KeyPrefKey(result.other), engine::KeyName(old));
        break;
    }
    engine::PlayerPrefs::SetString(KeyPrefKey(direction), engine::KeyName(key));
    return result;
}

// Works as BindKey does, on the gamepad inputs. Keys and pads are separate lists, so a swap in one
// leaves the other alone.
ControlBindings::Result ControlBindings::BindPad(MotionDirection direction, engine::PadBinding pad) {
    if (IsReservedPad(pad)) return {.outcome = Outcome::Refused};
    const Bindings& b = Current();
    const int i = Index(direction);
    const PadBinding old = b.pads[i];
    Result result;
    for (int j = 0; j < kDirections; ++j) {
        // An axis and its direction form one input: LeftY+ and LeftY- are different bindings and
        // do not swap with each other.
        if (j == i || !(b.pads[j] == pad)) continue;
        result = {.outcome = Outcome::Swapped, .other = static_cast<MotionDirection>(j)};
        engine::PlayerPrefs::SetString(PadPrefKey(result.other), engine::PadBindingName(old));
        break;
    }
    engine::PlayerPrefs::SetString(PadPrefKey(direction), engine::PadBindingName(pad));
    return result;
}

float ControlBindings::DeadZone() { return Current().deadZone; }
float ControlBindings::Sensitivity() { return Current().sensitivity; }
// The range test comes first, so an axis outside 0..3 reads as not inverted and never indexes the
// array.
bool ControlBindings::Inverted(int axis) { return axis >= 0 && axis < 4 && Current().invert[axis]; }
bool ControlBindings::Swapped() { return Current().swap; }

void ControlBindings::SetDeadZone(float value) {
    // std::clamp would pass NaN through, hence the finite test. NaN and infinity both store 0, not
    // the maximum.
    engine::PlayerPrefs::SetFloat(kDeadZoneKey, std::isfinite(value) ? std::clamp(value, 0.0f, kMaxDeadZone) : 0.0f);
}

// A request of 3 stores 2 and one of 0.1 stores 0.5; a value that is not finite stores the neutral
// 1.
void ControlBindings::SetSensitivity(float value) {
    engine::PlayerPrefs::SetFloat(kSensitivityKey,
                                  std::isfinite(value) ? std::clamp(value, kMinSensitivity, kMaxSensitivity) : 1.0f);
}

void ControlBindings::SetInverted(int axis, bool on) {
    // An unknown axis is ignored and nothing is stored.
    if (axis < 0 || axis >= 4) return;
    engine::PlayerPrefs::SetInt(kInvertKeys[axis], on ? 1 : 0);
}

void ControlBindings::SetSwapped(bool on) { engine::PlayerPrefs::SetInt(kSwapKey, on ? 1 : 0); }

namespace {

// Copies one side's four directions. This relies on StickBinding numbering its directions as
// MotionDirection does within a side: up, down, left, right.
engine::StickBinding StickOf(const Bindings& b, bool rightStick) {
    engine::StickBinding stick;
    // The right side starts at RightUp, index 4, so its direction 3 is index 7, RightRight.
    const int first = rightStick ? 4 : 0;
    for (int d = 0; d < engine::StickBinding::DirectionCount; ++d) {
        stick.keys[d] = b.keys[first + d];
        stick.pads[d] = b.pads[first + d];
    }
    return stick;
}

// Dead zone and sensitivity are shared by both joysticks; only the invert switches differ by side.
engine::StickShaping ShapingOf(const Bindings& b, bool rightStick) {
    // The right joystick takes switches 2 and 3, its X and Y.
    const int axis = rightStick ? 2 : 0;
    return {
        .deadZone = b.deadZone, .sensitivity = b.sensitivity, .invertX = b.invert[axis], .invertY = b.invert[axis + 1]};
}

}  // namespace

engine::StickBinding ControlBindings::StickFor(bool rightStick) { return StickOf(Current(), rightStick); }

engine::StickShaping ControlBindings::ShapingFor(bool rightStick) { return ShapingOf(Current(), rightStick); }

// Both results come from one Current call, so bindings and tuning belong to the same reading of
// the settings.
void ControlBindings::ForJoystick(bool rightJoystick, engine::StickBinding& stick, engine::StickShaping& shaping) {
    const Bindings& b = Current();
    // The comparison flips the side when the sticks are swapped: for the right joystick with swap
    // on, true != true is false, which picks the left bindings.
    stick = StickOf(b, rightJoystick != b.swap);
    // The tuning does not follow the swap, so an invert switch stays with its joystick whichever
    // inputs drive it.
    shaping = ShapingOf(b, rightJoystick);
}

void ControlBindings::LoadStored() {
    // Forces a new reading even if the revision has not moved. Warnings already given are kept
    // unless the file was loaded again.
    TheCache().valid = false;
    (void)Current();
}

// Deletes the keys instead of writing default values, so ReadStored finds nothing stored and its
// own defaults apply.
void ControlBindings::ResetToDefaults() {
    for (int i = 0; i < kDirections; ++i) {
        engine::PlayerPrefs::DeleteKey(KeyPrefKey(static_cast<MotionDirection>(i)));
        engine::PlayerPrefs::DeleteKey(PadPrefKey(static_cast<MotionDirection>(i)));
    }
    for (std::string_view key : kInvertKeys) engine::PlayerPrefs::DeleteKey(key);
    for (std::string_view key : {kDeadZoneKey, kSensitivityKey, kSwapKey}) engine::PlayerPrefs::DeleteKey(key);
    // With the old entries gone, a bad value that turns up later is worth a warning again, even
    // one seen before.
    TheCache().warned.clear();
    LoadStored();
}

// For display only: the stored form is engine::KeyName, which KeyFromName reads back. Words go
// through ShownText, while arrows and punctuation are returned as they are.
std::string ControlBindings::KeyLabel(engine::KeyCode key) {
    switch (key) {
        case KeyCode::UpArrow:
            return "↑";
        case KeyCode::DownArrow:
            return "↓";
        case KeyCode::LeftArrow:
            return "←";
        case KeyCode::RightArrow:
            return "→";
        case KeyCode::Space:
            return ShownText("Space");
        case KeyCode::Backspace:
            return ShownText("Backspace");
        case KeyCode::Delete:
            return ShownText("Delete");
        case KeyCode::LeftShift:
            return ShownText("Left Shift");
        case KeyCode::RightShift:
            return ShownText("Right Shift");
        case KeyCode::LeftControl:
            return ShownText("Left Ctrl");
        case KeyCode::RightControl:
            return ShownText("Right Ctrl");
        case KeyCode::LeftAlt:
            return ShownText("Left Alt");
        case KeyCode::RightAlt:
            return ShownText("Right Alt");
        case KeyCode::PageUp:
            return ShownText("Page Up");
        case KeyCode::PageDown:
            return ShownText("Page Down");
        case KeyCode::Home:
            return ShownText("Home");
        case KeyCode::End:
            return ShownText("End");
        case KeyCode::Minus:
            return "-";
        case KeyCode::Equals:
            return "=";
        case KeyCode::LeftBracket:
            return "[";
        case KeyCode::RightBracket:
            return "]";
        case KeyCode::Comma:
            return ",";
        case KeyCode::Period:
            return ".";
        case KeyCode::Slash:
            return "/";
        default:
            break;
    }
    // Keys without a case above, such as the letters, show their stored name.
    std::string name(engine::KeyName(key));
    // The digit keys are stored as "Alpha1" and shown as "1".
    if (name.size() == 6 && name.starts_with("Alpha")) return name.substr(5);
    return name;
}

// Buttons are dealt with first, then the empty binding, so what remains is one side of an axis.
std::string ControlBindings::PadLabel(const engine::PadBinding& pad) {
    if (pad.kind == PadBinding::Kind::Button) {
        switch (pad.button) {
            case GamepadButton::LeftShoulder:
                return ShownText("LB");
            case GamepadButton::RightShoulder:
                return ShownText("RB");
            case GamepadButton::LeftStick:
                return "L3";
            case GamepadButton::RightStick:
                return "R3";
            case GamepadButton::DpadUp:
                return ShownText("D-pad ↑");
            case GamepadButton::DpadDown:
                return ShownText("D-pad ↓");
            case GamepadButton::DpadLeft:
                return ShownText("D-pad ←");
            case GamepadButton::DpadRight:
                return ShownText("D-pad →");
            default:
                return std::string(engine::GamepadButtonName(pad.button));
        }
    }
    if (pad.kind == PadBinding::Kind::None) return "-";
    // Button and None have already returned, so anything not positive is the negative side.
    // Positive Y is labelled up, in line with DefaultPadOf.
    const bool positive = pad.kind == PadBinding::Kind::AxisPositive;
    switch (pad.axis) {
        case GamepadAxis::LeftX:
            return positive ? ShownText("L stick →") : ShownText("L stick ←");
        case GamepadAxis::LeftY:
            return positive ? ShownText("L stick ↑") : ShownText("L stick ↓");
        case GamepadAxis::RightX:
            return positive ? ShownText("R stick →") : ShownText("R stick ←");
        case GamepadAxis::RightY:
            return positive ? ShownText("R stick ↑") : ShownText("R stick ↓");
        // A trigger has one label whichever side of its axis is bound. The default case covers the
        // right trigger.
        case GamepadAxis::TriggerLeft:
            return ShownText("LT");
        default:
            return ShownText("RT");
    }
}

}  // namespace game
