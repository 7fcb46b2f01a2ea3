#pragma once
#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/math/vector.h"
#include "game/excavator/controls.h"

namespace game {

// Drives the on-screen joystick on its object from a gamepad stick and keyboard keys, through
// the same gating, length limit and knob as a finger, in the input phase of each frame. A
// finger on the joystick wins; the device takes over again once it lets go.
//
// The keys and gamepad inputs of each joystick's four directions are the player's bindings
// (ControlBindings: by default T/G/F/H and the gamepad's left stick for the left joystick, the
// arrow keys and the right stick for the right one). With the sticks swapped, the left
// joystick reads the right one's bindings and the other way round. The value then passes the
// player's dead zone, sensitivity and the joystick's own invert switches.
class JoyStickDeviceInput : public engine::Component {
    GB_COMPONENT(JoyStickDeviceInput, engine::Component)
public:
    // Which device stick and keys drive this joystick when it is an AlternateJoyStickController
    // (a JoyStickController says so itself with currentSide).
    Side side = Side::Left;
    bool useKeyboard = true;
    bool useGamepad = true;
    // Device deflections shorter than this count as released (gamepad sticks rest a little
    // off centre).
    float releaseThreshold = 0.1f;
    GB_FIELDS(side, useKeyboard, useGamepad, releaseThreshold)

    void OnEnable() override;
    void OnDisable() override;

    // The device deflection for a side, before the player's tuning: keys when any is held, else
    // the gamepad, else 0.
    engine::Vector2 RawDeviceStick(Side forSide) const;
    // The same through the player's dead zone, sensitivity and invert switches.
    engine::Vector2 DeviceStick(Side forSide) const;
    // Keys of a side as bound now: up, down, left, right.
    static void KeysFor(Side forSide, engine::KeyCode& up, engine::KeyCode& down, engine::KeyCode& left,
                        engine::KeyCode& right);

    // One input-phase step; the device system calls it.
    void Poll();

private:
    bool driving = false;
};

}  // namespace game
