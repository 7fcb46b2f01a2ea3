/*
 * Tracks which colliders are inside the volume, so that CanMove can tell the rig whether a motion
 * may go on. Entering adds an entry and leaving removes one, so a collider that entered twice must
 * leave twice. Damage is handled on entry alone, apart from the list.
 */
#include "game/excavator/bounds_collider.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/excavator/machine_rig.h"
#include "game/scoring/score_manager.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(BoundsCollider);

bool BoundsCollider::CanMove() {
    // Going backward, an erase does not shift the entries still to be checked. A destroyed
    // collider left in the list would keep the motion blocked.
    for (size_t i = currentHits.size(); i-- > 0;)
        if (!currentHits[i]) currentHits.erase(currentHits.begin() + static_cast<std::ptrdiff_t>(i));
    return currentHits.empty();
}

void BoundsCollider::RemoveColliderFromList(engine::Collider& other) {
    const auto found = std::find_if(currentHits.begin(), currentHits.end(),
                                    [&other](const engine::Handle<engine::Collider>& h) { return h.Get() == &other; });
    if (found != currentHits.end()) currentHits.erase(found);
}

bool BoundsCollider::IsDamageable(const std::string& tag) const {
    return std::find(damageableTags.begin(), damageableTags.end(), tag) != damageableTags.end();
}

void BoundsCollider::OnTriggerEnter(engine::Collider& other) {
    // A stake never blocks the machine; a damageable object blocks it as well as hurting it.
    if (!other.CompareTag("Stake")) currentHits.emplace_back(&other);
    // Tested apart from the stake rule, so a stake with a damageable tag would hurt without
    // blocking.
    if (!IsDamageable(other.sceneObject().tag)) return;

    if (engine::ParticleSystem* sparks = damage.Get()) sparks->Play();
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Damage Metal");
    if (MachineRig* rig = MachineRig::Current()) rig->Shake();
    ScoreManager::CountDamage(1.0f, false, other.bounds().center);
}

void BoundsCollider::OnTriggerExit(engine::Collider& other) { RemoveColliderFromList(other); }

}  // namespace game
