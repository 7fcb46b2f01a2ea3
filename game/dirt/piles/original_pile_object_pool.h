#pragma once
#include "game/dirt/piles/pile_object_pool.h"

namespace game {

// The marked cubes (OriginalPile) of a backfill job's heap.
class OriginalPileObjectPool : public PileObjectPool {
    GB_COMPONENT(OriginalPileObjectPool, PileObjectPool)
public:
    OriginalPileObjectPool() { pooledAmount = 200; }
    GB_FIELDS(pooledObject, pooledAmount, willGrow)

    // The scene's pool, or nullptr.
    static OriginalPileObjectPool* instance();

    void Awake() override;
};

}  // namespace game
