#pragma once
// State shared by the core's .cpp files; not for use outside engine/core.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"

namespace engine::detail {

struct DelayedDestroy {
    ObjectId id;
    double at = 0;
};

struct RuntimeState {
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<Component*> components;
    // The components whose type has code for FixedUpdate, Update or LateUpdate, each list in
    // creation order like components. An entry freed while its list is being walked becomes
    // nullptr until the walk ends.
    std::vector<Component*> fixedUpdaters, updaters, lateUpdaters;
    int stepWalks = 0;
    std::vector<ObjectId> pendingStart;
    std::vector<EngineSystem*> systems;
    std::vector<Object*> destroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<ObjectId> batchPending;
    int batchDepth = 0;
    double fixedAccumulator = 0;

    std::unique_ptr<Scene> activeScene = std::make_unique<Scene>(Scene{"Untitled", -1});
    Scene persistentScene{"DontDestroyOnLoad", -1};
    Scene templateScene{"Templates", -1};

    std::vector<std::string> buildList;
    SceneManager::SceneBuilder builder;
    std::optional<std::string> pendingLoad;
    std::vector<std::pair<int, std::function<void(Scene&)>>> loadedListeners;
    int nextListenerId = 1;
};

RuntimeState& State();

// Lifecycle steps shared by SceneObject, Component, Transform and Runtime. A friend of those
// classes, so their bookkeeping stays private to the core.
struct Core {
    static void RegisterObject(std::unique_ptr<SceneObject> object);
    static void RegisterComponent(Component& component);
    static void EnsureCreated(Component& component);
    static void DisableComponent(Component& component);
    static void EnableTree(SceneObject& root);
    static void DisableTree(SceneObject& root);
    static void SetSceneRecursive(SceneObject& root, Scene* scene);
    static void ProcessDestroys();
    static void RunPendingStarts();
    static bool IsTemplate(const SceneObject& object);
    static void CreateObjectComponents(SceneObject& o);
    static void CollectTree(SceneObject& root, std::vector<SceneObject*>& out, bool activeOnly);
    static void MarkTreeDestroyed(SceneObject& root);
    static void FinishComponent(Component& c);
    static void FinishTree(SceneObject& root);
    static void MarkDestroyed(Object& o) { o.MarkDestroyed(); }
    static void SetActiveSelf(SceneObject& o, bool active) {
        o.isActiveSelf = active;
        Object::NoteHierarchyChange();
    }
    static bool Started(const Component& c) { return c.started; }
    static SceneObject* Owner(const Component& c) { return c.owner; }
};

void LogStepException(Component& c, const char* step, const char* what);

// Runs a component step, logging instead of letting an exception escape.
template <class F>
void SafeCall(Component& c, const char* step, F&& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        LogStepException(c, step, ex.what());
    } catch (...) {
        LogStepException(c, step, "unknown exception");
    }
}

}  // namespace engine::detail
