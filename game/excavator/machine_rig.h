#pragma once
#include "engine/core/service_slot.h"

namespace game {

// The machine's rig as its bounds volumes see it, whichever rig drives the machine (the plain
// and hoe-ram rig or the Realistic scheme's). The rig binds itself through
// engine::ServiceSlot<MachineRig> on creation.
class MachineRig {
public:
    virtual ~MachineRig() = default;
    // A metal hit: the "Shake" animation trigger.
    virtual void Shake() = 0;

    // The scene's live rig, or nullptr.
    static MachineRig* Current() { return engine::ServiceSlot<MachineRig>::Get(); }
};

}  // namespace game
