#include "game/excavator/joy_stick_device_input.h"

#include <algorithm>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/excavator/alternate_joy_stick_controller.h"
#include "game/excavator/joy_stick_controller.h"

namespace game {

GB_REGISTER_COMPONENT(JoyStickDeviceInput);

namespace {

// Polls every enabled device input in the input phase, after the UI events of the frame, so
// the rig reads the joysticks' new values in the same frame's Update.
class DeviceInputSystem final : public engine::EngineSystem {
public:
    std::vector<engine::Handle<JoyStickDeviceInput>> inputs;

    void OnInput() override {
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
    std::erase_if(inputs, [this](const engine::Handle<JoyStickDeviceInput>& h) { return !h || h.Get() == this; });
    inputs.emplace_back(this);
}

void JoyStickDeviceInput::OnDisable() {
    std::erase_if(System().inputs,
                  [this](const engine::Handle<JoyStickDeviceInput>& h) { return !h || h.Get() == this; });
    if (driving) {
        if (JoyStickController* joystick = GetComponent<JoyStickController>()) joystick->EndTouch();
        if (AlternateJoyStickController* joystick = GetComponent<AlternateJoyStickController>()) joystick->Release();
        driving = false;
    }
}

void JoyStickDeviceInput::KeysFor(Side forSide, engine::KeyCode& up, engine::KeyCode& down, engine::KeyCode& left,
                                  engine::KeyCode& right) {
    if (forSide == Side::Left) {
        up = engine::KeyCode::T;
        down = engine::KeyCode::G;
        left = engine::KeyCode::F;
        right = engine::KeyCode::H;
    } else {
        up = engine::KeyCode::UpArrow;
        down = engine::KeyCode::DownArrow;
        left = engine::KeyCode::LeftArrow;
        right = engine::KeyCode::RightArrow;
    }
}

engine::Vector2 JoyStickDeviceInput::DeviceStick(Side forSide) const {
    if (useKeyboard) {
        engine::KeyCode up, down, left, right;
        KeysFor(forSide, up, down, left, right);
        const float kx = (engine::Input::GetKey(right) ? 1.0f : 0.0f) - (engine::Input::GetKey(left) ? 1.0f : 0.0f);
        const float ky = (engine::Input::GetKey(up) ? 1.0f : 0.0f) - (engine::Input::GetKey(down) ? 1.0f : 0.0f);
        if (kx != 0.0f || ky != 0.0f) return {kx, ky};
    }
    if (useGamepad && engine::Input::gamepadConnected()) {
        const bool l = forSide == Side::Left;
        return {engine::Input::GetGamepadAxis(l ? engine::GamepadAxis::LeftX : engine::GamepadAxis::RightX),
                engine::Input::GetGamepadAxis(l ? engine::GamepadAxis::LeftY : engine::GamepadAxis::RightY)};
    }
    return engine::Vector2::zero();
}

void JoyStickDeviceInput::Poll() {
    if (JoyStickController* joystick = GetComponent<JoyStickController>()) {
        const engine::Vector2 stick = DeviceStick(joystick->currentSide);
        const bool deflected = stick.magnitude() > releaseThreshold;
        // A finger on the joystick owns it; when the finger lets go the device starts a press
        // of its own.
        if (joystick->IsHeldByPointer()) {
            driving = false;
            return;
        }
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
        const bool deflected = stick.magnitude() > releaseThreshold;
        if (deflected) {
            joystick->SetStickValue(stick);
            driving = true;
        } else if (driving) {
            joystick->Release();
            driving = false;
        }
    }
}

}  // namespace game
