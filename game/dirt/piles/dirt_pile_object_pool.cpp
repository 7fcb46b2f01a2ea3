/*
 * Claims the scene's single pile pool and then has the base class fill it.
 */
#include "game/dirt/piles/dirt_pile_object_pool.h"

#include "engine/core/component_registry.h"
#include "engine/core/single_instance.h"

namespace game {

GB_REGISTER_COMPONENT(DirtPileObjectPool);

DirtPileObjectPool* DirtPileObjectPool::instance() { return engine::SingleInstance<DirtPileObjectPool>::Get(); }

void DirtPileObjectPool::Awake() {
    // An instance whose claim fails makes no copies.
    if (!engine::SingleInstance<DirtPileObjectPool>::Claim(this)) return;
    MakeCopies();
}

}  // namespace game
