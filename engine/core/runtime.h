#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

class Component;
class SceneObject;

// An engine subsystem with a place in the frame (physics, UI events, rendering, audio, net).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Before the physics steps, after input was applied (the UI event system).
    virtual void OnInput() {}
    // After every system's OnInput: the frame's input is final (a recording reads it here, a
    // replay puts its own in its place).
    virtual void OnInputApplied() {}
    // A scene is about to be built (the old one is gone, nothing of the new one exists yet).
    virtual void OnSceneBuilding(std::string_view sceneName) { (void)sceneName; }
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

// How one frame runs.
struct FrameOptions {
    // False: the render phase is left out (a replay catching up headless-fast).
    bool render = true;
    // The game's clocks stand still: no scaled time, no physics step, and the unscaled clock
    // (stopwatches) does not advance; unscaledDeltaTime still reads the step, so the UI and
    // the camera go on (a paused replay).
    bool frozen = false;
};

// Where the frame clocks stand: what a recording of play keeps from its start, so a replay
// begins its first frame with the same clocks and physics phase.
struct ClockState {
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    // Scaled seconds not yet taken by a physics step.
    double fixedCarry = 0.0;
    int64_t frameCount = 0;
};

// The main loop's frame and the lifecycle of every object. One per process.
class Runtime {
public:
    static ClockState Clocks();
    static void SetClocks(const ClockState& clocks);
    // Runs one frame of unscaledStep seconds in the frame order of ARCHITECTURE.md.
    static void Step(float unscaledStep, const FrameOptions& options = {});
    // The main loop's frame of realStep seconds: the frame driver's when one is set (a replay
    // decides how many recorded frames a real one shows), else Step(realStep).
    static void Frame(float realStep);
    // Replaces the main loop's frames; pass nullptr for plain steps. The driver may load scenes
    // and run any number of Steps.
    static void SetFrameDriver(std::function<void(float realStep)> driver);
    static bool HasFrameDriver();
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
