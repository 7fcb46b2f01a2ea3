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
// Keys (chosen clear of the development shortcuts W, C, U, P, O, I, B, 1 and of the free-drag
// prototype's W/A/S/D): the left joystick T up, G down, F left, H right; the right joystick the
// arrow keys. The gamepad's left stick drives the left joystick, its right stick the right one.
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

    // The device deflection for a side: keys when any is held, else the gamepad, else 0.
    engine::Vector2 DeviceStick(Side forSide) const;
    // Keys of a side: up, down, left, right.
    static void KeysFor(Side forSide, engine::KeyCode& up, engine::KeyCode& down, engine::KeyCode& left,
                        engine::KeyCode& right);

    // One input-phase step; the device system calls it.
    void Poll();

private:
    bool driving = false;
};

}  // namespace game
