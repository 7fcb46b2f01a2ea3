/*
 * Feeds keyboard and gamepad deflections into the joystick component on the same object. Enabled
 * inputs register in a shared system, which polls them once per input phase. Poll reads the
 * device, drops small deflections, applies the player's shaping and then presses, moves or
 * releases the joystick. The driving flag records that the current press came from the device, so
 * that a release is sent only for a press of its own.
 */
#include "game/excavator/joy_stick_device_input.h"

#include <algorithm>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/excavator/alternate_joy_stick_controller.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/shell/control_bindings.h"

namespace game {

GB_REGISTER_COMPONENT(JoyStickDeviceInput);

namespace {

// Polls every enabled device input in the input phase, after the UI events of the frame, so
// the rig reads the joysticks' new values in the same frame's Update.
class DeviceInputSystem final : public engine::EngineSystem {
public:
    std::vector<engine::Handle<JoyStickDeviceInput>> inputs;

    void OnInput() override {
        // Iterates over a copy, because a joystick reacting to Poll could enable or disable an
        // input and change the list under the loop.
        const auto current = inputs;
        for (const auto& handle : current)
            if (JoyStickDeviceInput* input = handle.Get()) input->Poll();
    }
    void OnReset() override { inputs.clear(); }
};

DeviceInputSystem& System() { return engine::Runtime::InstalledSystem<DeviceInputSystem>(); }

}  // namespace

void JoyStickDeviceInput::OnEnable() {
    auto& inputs = System().inputs;
    // Removes dead handles and any earlier entry of this input, so enabling twice does not poll it
    // twice per frame.
    std::erase_if(inputs, [this](const engine::Handle<JoyStickDeviceInput>& h) { return !h || h.Get() == this; });
    inputs.emplace_back(this);
}

void JoyStickDeviceInput::OnDisable() {
    std::erase_if(System().inputs,
                  [this](const engine::Handle<JoyStickDeviceInput>& h) { return !h || h.Get() == this; });
    // No further Poll would come to release a deflection the device still holds, so it is let go
    // here.
    if (driving) {
        if (JoyStickController* joystick = GetComponent<JoyStickController>()) joystick->EndTouch();
        if (AlternateJoyStickController* joystick = GetComponent<AlternateJoyStickController>()) joystick->Release();
        driving = false;
    }
}

void JoyStickDeviceInput::KeysFor(Side forSide, engine::KeyCode& up, engine::KeyCode& down, engine::KeyCode& left,
                                  engine::KeyCode& right) {
    const engine::StickBinding stick = ControlBindings::StickFor(forSide == Side::Right);
    up = stick.keys[engine::StickBinding::Up];
    down = stick.keys[engine::StickBinding::Down];
    left = stick.keys[engine::StickBinding::Left];
    right = stick.keys[engine::StickBinding::Right];
}

namespace {

engine::Vector2 ReadDevices(const engine::StickBinding& stick, bool keyboard, bool gamepad) {
    if (keyboard) {
        const engine::Vector2 keys = stick.ReadKeys();
        // Any key deflection overrides the gamepad; the two are not added. A zero key reading
        // falls through to the pad.
        if (keys.x != 0.0f || keys.y != 0.0f) return keys;
    }
    if (gamepad && engine::Input::gamepadConnected()) return stick.ReadPad();
    return engine::Vector2::zero();
}

}  // namespace

engine::Vector2 JoyStickDeviceInput::RawDeviceStick(Side forSide) const {
    engine::StickBinding stick;
    engine::StickShaping shaping;
    ControlBindings::ForJoystick(forSide == Side::Right, stick, shaping);
    return ReadDevices(stick, useKeyboard, useGamepad);
}

engine::Vector2 JoyStickDeviceInput::DeviceStick(Side forSide) const {
    engine::StickBinding stick;
    engine::StickShaping shaping;
    ControlBindings::ForJoystick(forSide == Side::Right, stick, shaping);
    const engine::Vector2 raw = ReadDevices(stick, useKeyboard, useGamepad);
    // A stick resting a little off centre stays released whatever the player's sensitivity.
    if (raw.magnitude() <= releaseThreshold) return engine::Vector2::zero();
    return shaping.Apply(raw);
}

// A JoyStickController takes precedence over an AlternateJoyStickController on the same object.
// Its press is opened once with BeginTouch, updated each frame and closed once with EndTouch.
void JoyStickDeviceInput::Poll() {
    if (JoyStickController* joystick = GetComponent<JoyStickController>()) {
        const engine::Vector2 stick = DeviceStick(joystick->currentSide);
        const bool deflected = stick.magnitude() > 0.0f;
        // A finger on the joystick owns it; when the finger lets go the device starts a press
        // of its own.
        if (joystick->IsHeldByPointer()) {
            // Ownership passes to the pointer without EndTouch, which would stop the sound and
            // centre the knob under the finger.
            driving = false;
            return;
        }
        // Something else ended the touch, such as a pointer release, so a device still deflected
        // must open a new press to get the flag and sound back.
        if (driving && !joystick->IsTouchingControls()) driving = false;
        if (!deflected) {
            if (driving) joystick->EndTouch();
            driving = false;
            return;
        }
        if (!driving) {
            joystick->BeginTouch();
            driving = true;
        }
        joystick->SetStickValue(stick);
        return;
    }
    if (AlternateJoyStickController* joystick = GetComponent<AlternateJoyStickController>()) {
        const engine::Vector2 stick = DeviceStick(side);
        const bool deflected = stick.magnitude() > 0.0f;
        if (deflected) {
            // This joystick needs no opening call: the value is set on every deflected frame, and
            // Release is sent once when the device returns to rest.
            joystick->SetStickValue(stick);
            driving = true;
        } else if (driving) {
            joystick->Release();
            driving = false;
        }
    }
}

}  // namespace game
