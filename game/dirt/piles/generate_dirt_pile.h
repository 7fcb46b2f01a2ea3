#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"

namespace game {

// Builds a pre-placed rectangular heap of pile cubes at start, growing from `start` toward +x,
// upward and toward +z. Its cubes are not in the grid's pile list.
class GenerateDirtPile : public engine::Component {
    GB_COMPONENT(GenerateDirtPile, engine::Component)
public:
    static constexpr float oneFeetInMeters = 0.3048f;
    engine::Vector3 startPos;
    bool isBackFillScene = false;
    engine::Handle<engine::Transform> start;
    int xCount = 0;
    int yCount = 0;
    int zCount = 0;
    GB_FIELDS(startPos, isBackFillScene, start, xCount, yCount, zCount)

    void Start() override;
};

}  // namespace game
