#pragma once
#include <functional>

namespace engine {

class Component;
class SceneObject;

// An engine subsystem with a place in the frame (physics, UI events, rendering, audio, net).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Before the physics steps, after input was applied (the UI event system).
    virtual void OnInput() {}
    // One physics step, followed by the contact notifications.
    virtual void OnFixedStep() {}
    // After LateUpdate.
    virtual void OnRender() {}
    // Once per frame after everything else (network polling, audio streaming).
    virtual void OnFrameEnd() {}
    // A component is about to be destroyed or was disabled; drop what refers to it.
    virtual void OnComponentDisabled(Component&) {}
    virtual void OnComponentDestroyed(Component&) {}
    // The runtime is being reset (tests): drop all state.
    virtual void OnReset() {}
};

// The main loop's frame and the lifecycle of every object. One per process.
class Runtime {
public:
    // Runs one frame of unscaledStep seconds in the frame order of ARCHITECTURE.md.
    static void Step(float unscaledStep);
    // Runs frames of the headless step (1/60 s).
    static void RunFrames(int frames, float unscaledStep = 1.0f / 60.0f);
    // Runs frames until this much scaled time has passed.
    static void Simulate(float seconds, float unscaledStep = 1.0f / 60.0f);

    // Destroys every object, stops every routine, resets time and input (a fresh game).
    static void Reset();

    static void AddSystem(EngineSystem* system);
    static void RemoveSystem(EngineSystem* system);
    // The process's one T, made and added to the systems on the first call (for a system that
    // installs itself when first needed). It stays added: Reset calls its OnReset.
    template <class T>
    static T& InstalledSystem() {
        static T system;
        static const bool added = (AddSystem(&system), true);
        (void)added;
        return system;
    }

    // While a batch is open, new objects are built without being created; closing the last
    // batch runs Awake and OnEnable for them in creation order (scene loads, clones).
    static void BeginCreationBatch();
    static void EndCreationBatch();

    // Number of live scene objects.
    static int ObjectCount();
    // Calls fn with every scene object, in creation order.
    static void ForEachObject(const std::function<void(SceneObject&)>& fn);

    // Runs pending destroys now (outside the frame, e.g. between test steps).
    static void FlushDestroys();
};

}  // namespace engine
