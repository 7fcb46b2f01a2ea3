/*
 * Fills the inherited pool on waking, but just for the component whose claim to be the single
 * instance succeeds; a refused one makes no copies.
 */
#include "game/dirt/piles/original_pile_object_pool.h"

#include "engine/core/component_registry.h"
#include "engine/core/single_instance.h"

namespace game {

GB_REGISTER_COMPONENT(OriginalPileObjectPool);

OriginalPileObjectPool* OriginalPileObjectPool::instance() {
    return engine::SingleInstance<OriginalPileObjectPool>::Get();
}

void OriginalPileObjectPool::Awake() {
    if (!engine::SingleInstance<OriginalPileObjectPool>::Claim(this)) return;
    MakeCopies();
}

}  // namespace game
