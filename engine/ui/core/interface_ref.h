#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {

// A cached reference to the component that implements interface I (a hook that another
// subsystem's component provides). Reads as empty once that component is destroyed, like a
// Handle; cloning does not copy it.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(const InterfaceRef&) {}
    InterfaceRef& operator=(const InterfaceRef&) { return *this; }

    // Takes the first component of object implementing I (or none).
    void Find(const SceneObject& object) { component = AsComponent(object); }
    I* Get() const {
        Component* c = component.Get();
        return c ? dynamic_cast<I*>(c) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    I* operator->() const { return Get(); }

private:
    static Component* AsComponent(const SceneObject& object) {
        for (auto& c : object.Components())
            if (c->IsAlive() && dynamic_cast<I*>(c.get())) return c.get();
        return nullptr;
    }
    Handle<Component> component;
};

}  // namespace engine
