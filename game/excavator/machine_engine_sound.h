#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/objectives/load_carrier.h"

namespace game {

// The engine's running sound follows the machine's work: it revs up (pitch and volume) with how
// hard the levers are pushed and labours a little more with a full bucket (the scene's
// LoadCarrier), easing between the
// two so it never jumps. It drives the scene's "Excavator_Operating" loop.
class MachineEngineSound : public engine::Component {
    GB_COMPONENT(MachineEngineSound, engine::Component)
public:
    // Added to the sound's own pitch and volume at full levers, and with a full bucket.
    float effortPitch = 0.35f;
    float effortVolume = 0.3f;
    float loadPitch = -0.08f;
    float loadVolume = 0.1f;
    // How fast the sound follows, per second of game time.
    float response = 4.0f;
    GB_FIELDS(effortPitch, effortVolume, loadPitch, loadVolume, response)

    void Start() override;
    void Update() override;

    // 0..1: the furthest any joystick axis is pushed; the bucket's fill share.
    float Effort() const { return effort; }
    float Load() const { return load; }

private:
    float basePitch = 1.0f;
    float baseVolume = 0.35f;
    float effort = 0.0f;
    float load = 0.0f;
    bool found = false;
    std::vector<engine::Handle<JoyStickController>> joysticks;
    // The machine's bucket (or other tool that carries a load), found at start.
    engine::Handle<engine::Component> carrier;
};

}  // namespace game
