#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace game {

// One template's inactive copies, handed out in list order and given back by deactivating them.
// The two pile pools share it.
class PileObjectPool : public engine::Component {
public:
    engine::Handle<engine::SceneObject> pooledObject;
    int pooledAmount = 800;
    bool willGrow = true;

    // A free copy (grown when allowed), or nullptr when none is free.
    engine::SceneObject* GetPooledObject();

    std::vector<engine::Handle<engine::SceneObject>> pooledObjects;

protected:
    void MakeCopies();
};

}  // namespace game
