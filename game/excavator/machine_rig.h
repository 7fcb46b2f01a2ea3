#pragma once
#include "engine/core/service_slot.h"

namespace engine {
class Animator;
}

namespace game {

// The machine's rig as its bounds volumes see it, whichever rig drives the machine (the plain
// and hoe-ram rig or the Realistic scheme's). The rig binds itself through
// engine::ServiceSlot<MachineRig> on creation.
class MachineRig {
public:
    virtual ~MachineRig() = default;
    // A metal hit: the "Shake" animation trigger.
    virtual void Shake() = 0;

    // Fires a rig animator's "Shake" trigger with its "Shake" layer weighted by the options'
    // shake scale: the layer blends the jolt over the still pose, so its weight is the jolt's size.
    static void FireShake(engine::Animator* animator);

    // The scene's live rig, or nullptr.
    static MachineRig* Current() { return engine::ServiceSlot<MachineRig>::Get(); }
};

}  // namespace game
