#pragma once
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {

// The "one live instance" rule of managers reached through a static instance: a newly
// created instance destroys its own scene object when a live one exists, and an instance
// whose object has been destroyed counts as absent.
//
//   void Awake() override { if (!SingleInstance<AudioManager>::Claim(this)) return; ... }
template <class T>
class SingleInstance {
public:
    // The live instance, or nullptr.
    static T* Get() { return instance.Get(); }
    // Makes self the instance; false (and self's object destroyed) when another one lives.
    static bool Claim(T* self) {
        T* current = instance.Get();
        if (current && current != self) {
            Destroy(&self->sceneObject());
            return false;
        }
        instance = self;
        return true;
    }
    // Forgets self if it is the instance (call from OnDestroy when it must clear early).
    static void Release(T* self) {
        if (instance.Get() == self) instance.Reset();
    }

private:
    static inline Handle<T> instance;
};

}  // namespace engine
