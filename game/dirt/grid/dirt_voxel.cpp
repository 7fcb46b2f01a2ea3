/*
 * Switches one ground cell between solid and dug and keeps the job's tallies in step. Dig and Fill
 * change the colliders, the cell's own renderer and isDug, then adjust the correct or incorrect
 * count of the rules object if there is one.
 */
#include "game/dirt/grid/dirt_voxel.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

namespace game {
namespace {
// Shared by all cells, so a reader learns that something changed but not which cell.
uint64_t changeCount = 0;
}

GB_REGISTER_COMPONENT(DirtVoxel);

uint64_t DirtVoxel::ChangeCount() { return changeCount; }

void DirtVoxel::SetSolid(bool solid) {
    for (engine::Collider* collider : sceneObject().GetComponents<engine::Collider>()) collider->SetEnabled(solid);
}

void DirtVoxel::SetShown(bool shown) {
    // The ground's mesh draws the cells; a cell template with a renderer of its own is hidden too.
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(shown);
    ++changeCount;
}

void DirtVoxel::Dig() {
    // Bedrock returns before anything changes, so neither the tallies nor the change count move.
    if (isBedRock) return;
    SetSolid(false);
    SetShown(false);
    isDug = true;
    if (SetDirtVoxDiggableStates* rules = setDirtVoxDiggableStates.Get()) {
        if (shouldBeDug)
            rules->correctDug += 1;
        else
            rules->incorrectDug += 1;
        // The pipe check comes last, when the cell is already marked dug and counted.
        rules->CheckPipe(*this);
    }
}

void DirtVoxel::Fill() {
    if (isBedRock) return;
    SetSolid(true);
    isDug = false;
    SetShown(true);
    if (SetDirtVoxDiggableStates* rules = setDirtVoxDiggableStates.Get()) {
        if (shouldBeDug)
            rules->correctDug -= 1;
        else
            rules->incorrectDug -= 1;
    }
}

}  // namespace game
