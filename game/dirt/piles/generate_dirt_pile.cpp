/*
 * Builds a box-shaped heap from pooled cubes when the component starts, filling one horizontal
 * layer after another from the bottom up.
 */
#include "game/dirt/piles/generate_dirt_pile.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "game/dirt/piles/dirt_pile_object_pool.h"
#include "game/dirt/piles/original_pile_object_pool.h"

namespace game {

GB_REGISTER_COMPONENT(GenerateDirtPile);

void GenerateDirtPile::Start() {
    startPos = start ? start->position() : transform().position();
    for (int y = 0; y < yCount; ++y) {
        for (int x = 0; x < xCount; ++x) {
            for (int z = 0; z < zCount; ++z) {
                engine::SceneObject* cube = nullptr;
                // A backfill scene draws only on the original-pile pool, with no fallback to the
                // other one.
                if (isBackFillScene) {
                    if (auto* pool = OriginalPileObjectPool::instance()) cube = pool->GetPooledObject();
                } else if (auto* pool = DirtPileObjectPool::instance()) {
                    cube = pool->GetPooledObject();
                }
                if (!cube) {
                    engine::Log::Warning("GenerateDirtPile: the pile pool has no free cube for " + name());
                    // Ends the whole heap; cubes already placed stay.
                    return;
                }
                // Cell (2, 1, 0) lies two steps along +x and one up from startPos. The position is
                // set before activation, so the cube isn't switched on at its old place.
                cube->transform().SetPosition(
                    startPos + engine::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) *
                                   oneFeetInMeters);
                cube->SetActive(true);
            }
        }
    }
}

}  // namespace game
