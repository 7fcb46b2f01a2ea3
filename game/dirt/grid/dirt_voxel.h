#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/dirt/grid/set_dirt_vox_diggable_states.h"

namespace game {

// One cubic cell of the diggable ground. Solid and drawn exactly while it is not dug; the grid's
// mesh draws it, so the cell itself only switches its collider.
class DirtVoxel : public engine::Component {
    GB_COMPONENT(DirtVoxel, engine::Component)
public:
    // Grid coordinates; y = 0 is the top layer.
    int x = 0;
    int y = 0;
    int z = 0;
    bool isDug = false;
    // Never dug nor filled, and not counted by the grid.
    bool isBedRock = false;
    bool shouldBeDug = false;
    engine::Handle<SetDirtVoxDiggableStates> setDirtVoxDiggableStates;
    GB_FIELDS(x, y, z, isDug, isBedRock, shouldBeDug, setDirtVoxDiggableStates)

    void Dig();
    void Fill();

    // Grows with every dig or fill of any cell, so the ground's mesh knows when to rebuild.
    static uint64_t ChangeCount();

private:
    void SetSolid(bool solid);
    void SetShown(bool shown);
};

}  // namespace game
