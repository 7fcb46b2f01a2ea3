/*
 * Holds a trench job's rules: which cells belong to the trench, when the dig counts as correct,
 * and when the water main bursts. UpdateDirtVoxel links each cell to this object, and the verdict
 * is then worked out from counters that this code only reads.
 */
#include "game/dirt/grid/set_dirt_vox_diggable_states.h"

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "game/dirt/grid/dirt_voxel.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/objectives/job_result.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(SetDirtVoxDiggableStates);

void SetDirtVoxDiggableStates::UpdateDirtVoxel(DirtVoxel& dirtVoxel) {
    // Cells outside the trench keep the flag they came with; y counts downward, so maxY 1 marks
    // layers 0 and 1.
    if (dirtVoxel.y <= maxY && dirtVoxel.z >= minZ && dirtVoxel.z <= maxZ) dirtVoxel.shouldBeDug = true;
    dirtVoxel.setDirtVoxDiggableStates = this;
}

bool SetDirtVoxDiggableStates::DiggingDoneCorrectly() const {
    // Without a target the ratio is infinite once anything is dug and undefined before.
    if (totalCorrectDug == 0) return correctDug > 0 && incorrectDug <= maxIncorrectDugAllowed;
    // The cast avoids integer division: 18 of 20 gives 0.9 and passes, 17 gives 0.85.
    const float share = static_cast<float>(correctDug) / static_cast<float>(totalCorrectDug);
    return share >= 0.9f && incorrectDug <= maxIncorrectDugAllowed;
}

void SetDirtVoxDiggableStates::CheckPipe(DirtVoxel& dirtVoxel) {
    // With pipeLayer 3, layers 0 to 2 return here.
    if (dirtVoxel.y < pipeLayer || dirtVoxel.z < minZ || dirtVoxel.z > maxZ) return;
    if (engine::ParticleSystem* water = waterParticleSystem.Get()) {
        water->transform().SetPosition(dirtVoxel.transform().position());
        water->Play();
    }
    if (AudioManager* audio = AudioManager::instance()) audio->Play("WaterSpray");
    if (ExcavatorAnimatorController* rig = ExcavatorAnimatorController::instance()) rig->PauseAnimator();
    job::Fail(FailKind::WaterMain);
}

}  // namespace game
