#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace game {

// Supplies grid cells without creating objects during play: one list of inactive copies per
// layer template (index = grid layer y). A copy is free while it, or a parent, is inactive.
class DirtCubesObjectPool : public engine::Component {
    GB_COMPONENT(DirtCubesObjectPool, engine::Component)
public:
    std::vector<engine::Handle<engine::SceneObject>> dirtTemplates;
    int pooledAmount = 200;
    bool willGrow = true;
    GB_FIELDS(dirtTemplates, pooledAmount, willGrow)

    // The scene's pool, or nullptr.
    static DirtCubesObjectPool* instance();

    // A free copy of template cubeNumber (grown when allowed), or nullptr.
    engine::SceneObject* GetPooledObject(int cubeNumber);

    void Awake() override;

    // The copies of each template, in the order they were made.
    std::vector<std::vector<engine::Handle<engine::SceneObject>>> cubes;
};

}  // namespace game
