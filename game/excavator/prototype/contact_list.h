#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace game {

// The colliders inside a contact volume of the prototype rig; entries whose objects have gone
// are dropped before the list is asked whether it is empty.
struct ContactList {
    std::vector<engine::Handle<engine::Collider>> currHits;

    void Add(engine::Collider& c) { currHits.push_back(&c); }
    void Remove(engine::Collider& c) {
        std::erase_if(currHits, [&c](const engine::Handle<engine::Collider>& h) { return h.Get() == &c; });
    }
    bool Empty() {
        std::erase_if(currHits, [](const engine::Handle<engine::Collider>& h) { return !h.Get(); });
        return currHits.empty();
    }
};

}  // namespace game
