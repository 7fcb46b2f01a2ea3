#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

// The one component of a scene that provides interface I (the level's rater, its guide) for
// code that knows only the interface. The provider binds itself on creation; the slot holds a
// handle, so it reads empty as soon as the provider's object is destroyed and never dangles.
//
//   void Awake() override { ServiceSlot<JobRater>::Bind(this); }
//   if (JobRater* rater = ServiceSlot<JobRater>::Get()) rater->Rate(true);
template <class I>
class ServiceSlot {
public:
    // The live provider, or nullptr.
    static I* Get() { return dynamic_cast<I*>(provider.Get()); }
    // Makes self the provider (a later binding replaces an earlier one).
    static void Bind(Component* self) { provider = self; }
    // Forgets self if it is the provider.
    static void Unbind(Component* self) {
        if (provider.Get() == self) provider.Reset();
    }

private:
    static inline Handle<Component> provider;
};

}  // namespace engine
