#pragma once
#include "game/dirt/piles/pile_object_pool.h"

namespace game {

// Pile cubes made by drops, and plain pre-placed heaps.
class DirtPileObjectPool : public PileObjectPool {
    GB_COMPONENT(DirtPileObjectPool, PileObjectPool)
public:
    GB_FIELDS(pooledObject, pooledAmount, willGrow)

    // The scene's pool, or nullptr.
    static DirtPileObjectPool* instance();

    void Awake() override;
};

}  // namespace game
