#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace game {

class DirtVoxel;

// The trench a job asks for: cells with minZ <= z <= maxZ and y <= maxY, across the whole x range.
// The water main lies under it: digging any cell of that z range at pipeLayer or deeper bursts it.
class SetDirtVoxDiggableStates : public engine::Component {
    GB_COMPONENT(SetDirtVoxDiggableStates, engine::Component)
public:
    int minZ = 0;
    int maxZ = 0;
    int maxY = 0;
    int totalCorrectDug = 0;
    int maxIncorrectDugAllowed = 0;
    // The grid layer the water main runs in (layer 0 is the top).
    int pipeLayer = 3;
    engine::Handle<engine::ParticleSystem> waterParticleSystem;
    int correctDug = 0;
    int incorrectDug = 0;
    GB_FIELDS(minZ, maxZ, maxY, totalCorrectDug, maxIncorrectDugAllowed, pipeLayer, waterParticleSystem, correctDug,
              incorrectDug)

    int TotalCorrectDug() const { return totalCorrectDug; }
    int MinZ() const { return minZ; }
    int MaxZ() const { return maxZ; }
    int CorrectDug() const { return correctDug; }
    void SetCorrectDug(int value) { correctDug = value; }
    int IncorrectDug() const { return incorrectDug; }
    void SetIncorrectDug(int value) { incorrectDug = value; }

    // Marks a generated cell that lies in the trench and links it to these rules.
    void UpdateDirtVoxel(DirtVoxel& dirtVoxel);
    // At least 90% of the trench dug and no more than the allowed cells outside it.
    bool DiggingDoneCorrectly() const;
    // Bursts the pipe when a dug cell lies over it. Called by a cell after each dig.
    void CheckPipe(DirtVoxel& dirtVoxel);
};

}  // namespace game
