// The frame loop and the lifecycle of scene objects and components.
//
// Objects and components are kept in creation order, which is the order every phase visits
// them in, so a run is deterministic. Destroy marks an object dead at once (its handles read
// empty, it gets no further steps) and queues it; the queue is drained at the end of the
// frame, where OnDisable and OnDestroy run and memory is freed. Creation batches (scene loads
// and clones) build a whole hierarchy first and only then run Awake and OnEnable, so a
// component's Awake can already see its siblings and children.
#include "engine/core/runtime.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/runtime_internal.h"
#include "engine/input/input.h"
#include "engine/routine/routine.h"
#include "engine/time/time.h"

namespace engine {
namespace detail {

// Never destroyed, like the object table: objects alive at exit are left to the OS.
RuntimeState& State() {
    static RuntimeState* state = new RuntimeState;
    return *state;
}

const std::vector<Component*>& AllComponents() { return State().components; }

// A step may destroy its own component before it throws, so the object's name is read only while
// the component is alive.
void LogStepException(Component& c, const char* step, const char* what) {
    Log::Error("Exception in " + std::string(c.TypeName()) + "." + step + " on " +
               (c.IsAlive() ? c.name() : std::string("a destroyed object")) + ": " + what);
}

// Being a template is purely a matter of which scene the object belongs to; moving it to another
// scene ends it.
bool Core::IsTemplate(const SceneObject& object) { return object.scene() == &State().templateScene; }

bool InTemplate(const Component& component) {
    const SceneObject* owner = Core::Owner(component);
    return owner && Core::IsTemplate(*owner);
}

void Core::RegisterObject(std::unique_ptr<SceneObject> object) { State().objects.push_back(std::move(object)); }

void Core::RegisterComponent(Component& component) {
    auto& st = State();
    st.components.push_back(&component);
    // Asked once, at registration. A component that reports no frame steps joins none of the step
    // lists and costs nothing per frame.
    const unsigned steps = component.FrameSteps();
    if (steps & kFixedUpdateStep) st.fixedUpdaters.push_back(&component);
    if (steps & kUpdateStep) st.updaters.push_back(&component);
    if (steps & kLateUpdateStep) st.lateUpdaters.push_back(&component);
}

namespace {

// ForEachRunning walks these lists by index, so erasing during a walk would shift entries and skip
// a component. Dead entries are set to null instead, and the walk sweeps them out when it ends.
void DropDeadSteppers(std::vector<Component*>& list, bool walking) {
    if (walking) {
        for (Component*& c : list)
            if (c && !c->IsAlive()) c = nullptr;
    } else {
        std::erase_if(list, [](Component* c) { return !c || !c->IsAlive(); });
    }
}

}  // namespace

// Brings a component as far as its state allows and can be called again at no cost. The awoken and
// enableCalled flags are set before their callbacks, so a callback that leads back here does not
// run twice. A disabled component on an active object gets Awake but not OnEnable.
void Core::EnsureCreated(Component& c) {
    if (!c.IsAlive() || !c.owner) return;
    if (!c.awoken) {
        c.awoken = true;
        SafeCall(c, "Awake", [&] { c.Awake(); });
    }
    // Tested again because Awake may have destroyed or disabled the component, or deactivated its
    // object.
    if (!c.IsAlive() || !c.isEnabled || c.enableCalled || !c.owner->activeInHierarchy()) return;
    c.enableCalled = true;
    Object::NoteHierarchyChange();
    SafeCall(c, "OnEnable", [&] { c.OnEnable(); });
    // Start runs once in a component's life, so enabling it again later does not queue it again.
    if (!c.started && !c.startQueued) {
        c.startQueued = true;
        State().pendingStart.push_back(c.GetId());
    }
}

// enableCalled pairs the callbacks: OnDisable runs only after an OnEnable, and a second call does
// nothing.
void Core::DisableComponent(Component& c) {
    if (!c.enableCalled) return;
    c.enableCalled = false;
    Object::NoteHierarchyChange();
    SafeCall(c, "OnDisable", [&] { c.OnDisable(); });
    // Comes after OnDisable so that routines started there are stopped as well.
    c.StopAllRoutines();
    for (auto* s : State().systems) s->OnComponentDisabled(c);
}

void Core::CreateObjectComponents(SceneObject& o) {
    // A component's Awake may add components; walk by index.
    for (size_t i = 0; i < o.Components().size(); ++i) {
        // Checked before each component, since the Awake of an earlier one may destroy or
        // deactivate the object.
        if (!o.IsAlive() || !o.activeInHierarchy()) return;
        EnsureCreated(*o.Components()[i]);
    }
}

// Lists parents before their children. With activeOnly an inactive child is left out together with
// everything below it, even descendants whose own flag is on.
void Core::CollectTree(SceneObject& root, std::vector<SceneObject*>& out, bool activeOnly) {
    // The root is always taken: it is the object whose state just changed.
    out.push_back(&root);
    for (auto* child : root.transform().Children())
        if (!activeOnly || child->sceneObject().activeSelf()) CollectTree(child->sceneObject(), out, activeOnly);
}

void Core::EnableTree(SceneObject& root) {
    if (!root.IsAlive() || IsTemplate(root) || !root.activeInHierarchy()) return;
    std::vector<SceneObject*> tree;
    CollectTree(root, tree, true);
    auto& st = State();
    // Inside a creation batch the callbacks wait; EndCreationBatch runs them for the queued ids
    // when the outermost batch closes.
    if (st.batchDepth > 0) {
        for (auto* o : tree) st.batchPending.push_back(o->GetId());
        return;
    }
    // Ids rather than pointers, because callbacks on one object may destroy or deactivate others
    // further down the list.
    std::vector<ObjectId> ids;
    for (auto* o : tree) ids.push_back(o->GetId());
    for (ObjectId id : ids)
        if (auto* o = static_cast<SceneObject*>(Object::Resolve(id)))
            if (o->activeInHierarchy()) CreateObjectComponents(*o);
}

// Does not ask for activeInHierarchy, which is already false when the root has just been switched
// off. The children's own flags still tell which parts were running.
void Core::DisableTree(SceneObject& root) {
    std::vector<SceneObject*> tree;
    CollectTree(root, tree, true);
    std::vector<ObjectId> ids;
    for (auto* o : tree) ids.push_back(o->GetId());
    for (ObjectId id : ids) {
        auto* o = static_cast<SceneObject*>(Object::Resolve(id));
        if (!o) continue;
        for (size_t i = 0; i < o->Components().size(); ++i) DisableComponent(*o->Components()[i]);
    }
}

void Core::SetSceneRecursive(SceneObject& root, Scene* scene) {
    root.ownerScene = scene;
    for (auto* child : root.transform().Children()) SetSceneRecursive(child->sceneObject(), scene);
}

void Core::RunPendingStarts() {
    auto& st = State();
    // Start may create objects whose starts join the list; walk by index.
    for (size_t i = 0; i < st.pendingStart.size(); ++i) {
        auto* c = static_cast<Component*>(Object::Resolve(st.pendingStart[i]));
        if (!c) {
            st.pendingStart[i] = {};
            continue;
        }
        // A component disabled before its Start stays in the list with startQueued set. Enabling
        // it later therefore adds no second entry, and Start runs at the next pass.
        if (!c->enableCalled || c->started) continue;
        c->started = true;
        c->startQueued = false;
        // An empty id resolves to nullptr, so the sweep below removes the entry.
        st.pendingStart[i] = {};
        SafeCall(*c, "Start", [&] { c->Start(); });
    }
    std::erase_if(st.pendingStart, [](ObjectId id) {
        auto* c = static_cast<Component*>(Object::Resolve(id));
        return !c || c->started;
    });
}

// Marks the whole subtree at once but runs no callbacks and frees nothing. pendingDestroy says
// that the object itself is going away, which lets ProcessDestroys tell a doomed owner or parent
// from one that merely loses a part.
void Core::MarkTreeDestroyed(SceneObject& root) {
    root.pendingDestroy = true;
    for (auto& c : root.components) c->MarkDestroyed();
    root.MarkDestroyed();
    for (auto* child : root.transform().Children()) MarkTreeDestroyed(child->sceneObject());
}

// OnDisable comes before OnDestroy, and is skipped when the component was not enabled. A component
// whose Awake never ran, as on a template, gets no OnDestroy.
void Core::FinishComponent(Component& c) {
    if (c.enableCalled) {
        c.enableCalled = false;
        Object::NoteHierarchyChange();
        SafeCall(c, "OnDisable", [&] { c.OnDisable(); });
        for (auto* s : State().systems) s->OnComponentDisabled(c);
    }
    RoutineScheduler::StopAll(c.GetInstanceId());
    if (c.awoken) SafeCall(c, "OnDestroy", [&] { c.OnDestroy(); });
    for (auto* s : State().systems) s->OnComponentDestroyed(c);
}

void Core::FinishTree(SceneObject& root) {
    for (size_t i = 0; i < root.components.size(); ++i) FinishComponent(*root.components[i]);
    // A copy of the list, so that a callback changing the children does not disturb the loop.
    auto children = root.transform().Children();
    for (auto* child : children) FinishTree(child->sceneObject());
}

// Runs in two stages: first the callbacks for the whole queue, then unlinking and freeing. Queued
// objects thus stay in memory while any OnDestroy in the queue can still reach them.
void Core::ProcessDestroys() {
    auto& st = State();
    if (st.destroyQueue.empty()) return;
    bool freeObjects = false;
    // OnDestroy may destroy more; the queue grows while it is drained.
    for (size_t i = 0; i < st.destroyQueue.size(); ++i) {
        Object* o = st.destroyQueue[i];
        if (auto* so = dynamic_cast<SceneObject*>(o)) {
            FinishTree(*so);
            freeObjects = true;
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            FinishComponent(*c);
        }
    }
    // Unlink destroyed roots from surviving parents, then free.
    for (Object* o : st.destroyQueue) {
        if (auto* so = dynamic_cast<SceneObject*>(o)) {
            Transform* parent = so->transform().parent();
            // Only a surviving parent needs its child list corrected; a parent that is also going
            // is freed along with its list.
            if (parent && !parent->sceneObject().pendingDestroy) std::erase(parent->children, &so->transform());
        }
    }
    // Owners that outlive a destroyed component, collected now because the queue is about to be
    // cleared. A repeated owner does no harm: its second sweep finds nothing.
    std::vector<SceneObject*> owners;
    for (Object* o : st.destroyQueue)
        if (auto* c = dynamic_cast<Component*>(o))
            if (!c->owner->pendingDestroy) owners.push_back(c->owner);
    st.destroyQueue.clear();
    // The lists of raw pointers are swept before the owning unique_ptrs below are released. In the
    // other order IsAlive would read freed memory.
    std::erase_if(st.components, [](Component* c) { return !c->IsAlive(); });
    // stepWalks is above zero when FlushDestroys is called from within a component's step.
    for (auto* list : {&st.fixedUpdaters, &st.updaters, &st.lateUpdaters}) DropDeadSteppers(*list, st.stepWalks > 0);
    for (SceneObject* owner : owners)
        std::erase_if(owner->components, [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
    if (freeObjects) std::erase_if(st.objects, [](const std::unique_ptr<SceneObject>& o) { return o->pendingDestroy; });
}

}  // namespace detail

using detail::State;

// ---- destroy, survive, clone ------------------------------------------------------------

void Destroy(Object* object, float delay) {
    // Destroying something twice is harmless: the second call finds it dead and does not queue it
    // again.
    if (!object || !object->IsAlive()) return;
    auto& st = State();
    if (delay > 0.0f) {
        // Kept by id with a deadline on Time::time: a delay of 2.5 requested at time 10 falls due
        // at 12.5. If the object dies sooner, the id resolves to nullptr and the entry has no
        // effect.
        st.delayedDestroys.push_back({object->GetId(), Time::time + delay});
        return;
    }
    if (auto* so = dynamic_cast<SceneObject*>(object)) {
        detail::Core::MarkTreeDestroyed(*so);
        // Only the root is queued, since FinishTree reaches the children from it.
        st.destroyQueue.push_back(so);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        SceneObject* owner = detail::Core::Owner(*c);
        // The Transform is the object's first component, and code such as CloneTree relies on that
        // position.
        if (dynamic_cast<Transform*>(c) && owner && owner->Components().front().get() == c) {
            Log::Warning("Destroying the Transform of " + c->name() + " is not allowed; destroy the object instead");
            return;
        }
        detail::Core::MarkDestroyed(*c);
        st.destroyQueue.push_back(c);
    }
}

void Destroy(SceneObject& object, float delay) { Destroy(static_cast<Object*>(&object), delay); }

void DontDestroyOnLoad(SceneObject* object) {
    if (!object || !object->IsAlive()) return;
    // The whole hierarchy moves, because a scene load destroys from the roots and would take a
    // child with its root.
    SceneObject& root = object->transform().root()->sceneObject();
    detail::Core::SetSceneRecursive(root, &State().persistentScene);
}

SceneObject* CreateTemplate(std::string name) {
    auto& st = State();
    // The batch holds back Awake until the object is inactive and in the template scene, where it
    // is not run.
    Runtime::BeginCreationBatch();
    SceneObject* o = SceneObject::Create(std::move(name));
    detail::Core::SetActiveSelf(*o, false);
    detail::Core::SetSceneRecursive(*o, &st.templateScene);
    Runtime::EndCreationBatch();
    return o;
}

void MakeTemplate(SceneObject& root) {
    root.SetActive(false);
    detail::Core::SetSceneRecursive(root, &State().templateScene);
}

namespace {

// From the packed id of an original object or component to the id of its copy.
struct CloneMap {
    std::unordered_map<uint64_t, ObjectId> ids;
};

// Copies an object, its live components and its live children, recording each pair in the map.
// References inside the copied components still point at the originals until RemapVisitor has run.
SceneObject* CloneTree(const SceneObject& src, Transform* parent, CloneMap& map) {
    SceneObject* copy = SceneObject::Create(src.name, nullptr);
    copy->tag = src.tag;
    copy->layer = src.layer;
    detail::Core::SetActiveSelf(*copy, src.activeSelf());
    map.ids[src.GetId().Packed()] = copy->GetId();
    const Transform& st = src.transform();
    copy->transform().SetLocalPose(st.localPosition(), st.localRotation());
    copy->transform().SetLocalScale(st.localScale());
    map.ids[st.GetId().Packed()] = copy->transform().GetId();
    if (parent) copy->transform().SetParent(parent, false);
    // Starts at 1 because component 0 is the Transform, which Create has already made and whose
    // pose is copied above.
    for (size_t i = 1; i < src.Components().size(); ++i) {
        const Component& c = *src.Components()[i];
        if (!c.IsAlive()) continue;
        Component* added = copy->AddComponent(c.Clone());
        map.ids[c.GetId().Packed()] = added->GetId();
    }
    // A destroyed child stays linked to its parent until the end of the frame, so it has to be
    // skipped here.
    for (auto* child : st.Children())
        if (child->sceneObject().IsAlive()) CloneTree(child->sceneObject(), &copy->transform(), map);
    return copy;
}

// Points references that lead into the original hierarchy at the clone's counterparts.
class RemapVisitor final : public FieldVisitorBase {
public:
    explicit RemapVisitor(const CloneMap& m) : map(m) {}
    void Reference(std::string_view, ReferenceField& field) override {
        // An id missing from the map leads outside the cloned hierarchy and is kept. A handle to
        // the original's own child moves to the copied child, while one to an object elsewhere is
        // shared by both.
        auto it = map.ids.find(field.id.Packed());
        if (it != map.ids.end()) field.id = it->second;
    }

private:
    const CloneMap& map;
};

}  // namespace

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    if (!original.IsAlive()) {
        Log::Error("Instantiate: the original object has been destroyed");
        return nullptr;
    }
    // Holds back Awake and OnEnable until references, scene and pose are final.
    Runtime::BeginCreationBatch();
    CloneMap map;
    // Cloned without the parent at first: if the parent were the original itself, the child walk
    // in CloneTree would meet the copy it is making.
    SceneObject* copy = CloneTree(original, nullptr, map);
    // A template's root is inactive, so its copy is switched on; the children keep their own
    // flags.
    if (detail::Core::IsTemplate(original)) detail::Core::SetActiveSelf(*copy, true);
    // Also takes the clone of a template out of the template scene; otherwise EndCreationBatch
    // would pass over it.
    detail::Core::SetSceneRecursive(*copy, parent ? parent->sceneObject().scene() : State().activeScene.get());
    // Done after the whole tree exists, since a component may refer to an object that is cloned
    // later than itself.
    RemapVisitor remap(map);
    copy->ForEachInHierarchy([&](SceneObject& o) {
        for (auto& c : o.Components()) c->VisitFields(remap);
    });
    if (parent) {
        // The world pose comes from the original, as the copy has only its local pose so far.
        // Ignoring rotation and scale: an original at local x = 1 under a parent at 10 is copied
        // to world x = 11, or with false, under a new parent at 5, to 6.
        if (worldPositionStays) {
            const Transform& ot = original.transform();
            const Vector3 p = ot.position();
            const Quaternion r = ot.rotation();
            copy->transform().SetParent(parent, false);
            copy->transform().SetPositionAndRotation(p, r);
        } else {
            copy->transform().SetParent(parent, false);
        }
    }
    Runtime::EndCreationBatch();
    return copy;
}

SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original.IsAlive()) {
        Log::Error("Instantiate: the original object has been destroyed");
        return nullptr;
    }
    // An outer batch, so that the inner Instantiate does not start the components before the
    // position and rotation are set.
    Runtime::BeginCreationBatch();
    SceneObject* copy = Instantiate(original, parent, false);
    if (copy) copy->transform().SetPositionAndRotation(position, rotation);
    Runtime::EndCreationBatch();
    return copy;
}

// ---- scenes -----------------------------------------------------------------------------

std::vector<SceneObject*> Scene::GetRootObjects() const {
    // A snapshot in creation order, so a caller can destroy the roots while looping over it.
    std::vector<SceneObject*> roots;
    for (auto& o : State().objects)
        if (o->IsAlive() && o->scene() == this && !o->transform().parent()) roots.push_back(o.get());
    return roots;
}

void SceneManager::SetBuildList(std::vector<std::string> sceneNames) { State().buildList = std::move(sceneNames); }
const std::vector<std::string>& SceneManager::BuildList() { return State().buildList; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(State().buildList.size()); }

int SceneManager::BuildIndexOf(std::string_view sceneName) {
    auto& list = State().buildList;
    auto it = std::find(list.begin(), list.end(), sceneName);
    // -1 means the scene is not in the build list; it can still be loaded by name.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void SceneManager::SetSceneBuilder(SceneBuilder builder) { State().builder = std::move(builder); }

// Only records the request, which Step carries out at the end of the frame. A later request in the
// same frame replaces it.
void SceneManager::LoadScene(std::string_view sceneName) { State().pendingLoad = std::string(sceneName); }

void SceneManager::LoadScene(int buildIndex) {
    auto& list = State().buildList;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    State().pendingLoad = list[static_cast<size_t>(buildIndex)];
}

bool SceneManager::IsLoadPending() { return State().pendingLoad.has_value(); }

Scene& SceneManager::GetActiveScene() { return *State().activeScene; }

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    auto& st = State();
    st.loadedListeners.emplace_back(st.nextListenerId, std::move(listener));
    return st.nextListenerId++;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    std::erase_if(State().loadedListeners, [id](auto& entry) { return entry.first == id; });
}

// Replaces the active scene at once. Without a builder it fails before touching the current scene;
// if the builder itself fails, the new scene stays active with whatever was built.
bool SceneManager::LoadSceneNow(std::string_view sceneName) {
    auto& st = State();
    // Cleared first, so that a load requested by the callbacks below is kept for a later frame.
    st.pendingLoad.reset();
    if (!st.builder) {
        Log::Error("Cannot load scene " + std::string(sceneName) + ": no scene builder is set");
        return false;
    }
    // Objects in the persistent and template scenes are not among these roots and survive.
    for (SceneObject* root : st.activeScene->GetRootObjects()) Destroy(root);
    detail::Core::ProcessDestroys();

    auto scene = std::make_unique<Scene>();
    scene->name = std::string(sceneName);
    scene->buildIndex = BuildIndexOf(sceneName);
    // Kept only for comparison, because the next line frees this scene.
    Scene* old = st.activeScene.get();
    st.activeScene = std::move(scene);
    // Anything still pointing at the old scene (objects made during destroy) joins the new one.
    for (auto& o : st.objects)
        if (o->scene() == old) detail::Core::SetSceneRecursive(*o, st.activeScene.get());

    // Systems are called from a copy of the list, so one may add or remove systems in its
    // callback.
    for (auto* s : std::vector<EngineSystem*>(st.systems)) s->OnSceneBuilding(st.activeScene->name);
    Runtime::BeginCreationBatch();
    const bool ok = st.builder(st.activeScene->name);
    // Awake and OnEnable run here, before the listeners are told; Start waits for the next
    // RunPendingStarts.
    Runtime::EndCreationBatch();
    if (!ok) Log::Error("Scene " + std::string(sceneName) + " could not be built");
    auto listeners = st.loadedListeners;
    for (auto& [id, listener] : listeners) listener(*st.activeScene);
    return ok;
}

// ---- the frame --------------------------------------------------------------------------

void Runtime::BeginCreationBatch() { ++State().batchDepth; }

void Runtime::EndCreationBatch() {
    auto& st = State();
    // An end without a matching begin is ignored, and an inner end only lowers the depth: from 2
    // to 1 returns, from 1 to 0 goes on.
    if (st.batchDepth == 0 || --st.batchDepth > 0) return;
    // Creation may open batches of its own and queue more; take the list as it grows.
    for (size_t i = 0; i < st.batchPending.size(); ++i) {
        auto* o = static_cast<SceneObject*>(Object::Resolve(st.batchPending[i]));
        if (o && !detail::Core::IsTemplate(*o) && o->activeInHierarchy()) detail::Core::CreateObjectComponents(*o);
    }
    // The depth is already zero during the loop, so a batch closed by an Awake drains and clears
    // this same list. The flags in EnsureCreated keep callbacks from repeating.
    st.batchPending.clear();
}

// The pointer is not owned: a system must be removed before it is deleted. Adding it twice has no
// effect.
void Runtime::AddSystem(EngineSystem* system) {
    auto& systems = State().systems;
    if (std::find(systems.begin(), systems.end(), system) == systems.end()) systems.push_back(system);
}

void Runtime::RemoveSystem(EngineSystem* system) { std::erase(State().systems, system); }

// Leaves out destroyed objects that are waiting to be freed, but counts templates.
int Runtime::ObjectCount() {
    int n = 0;
    for (auto& o : State().objects) n += o->IsAlive() ? 1 : 0;
    return n;
}

void Runtime::ForEachObject(const std::function<void(SceneObject&)>& fn) {
    auto& objects = State().objects;
    // Walks by index because fn may create objects; they join the end and are visited too.
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->IsAlive()) fn(*objects[i]);
}

void Runtime::FlushDestroys() { detail::Core::ProcessDestroys(); }

namespace {

// Components that join the list during the walk are visited too (they are skipped until
// started, like every component).
template <class F>
void ForEachRunning(std::vector<Component*>& list, const char* step, F&& fn) {
    auto& st = State();
    // Tells ProcessDestroys to null entries rather than erase them while a walk is under way.
    ++st.stepWalks;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || !c->isActiveAndEnabled() || !detail::Core::Started(*c)) continue;
        detail::SafeCall(*c, step, [&] { fn(*c); });
    }
    // Nulls are removed only after the outermost walk, when no index into the list is in use.
    if (--st.stepWalks == 0) std::erase(list, nullptr);
}

// Spends the frame's time in steps of fixed length and carries the rest over. With a step of 0.02,
// a frame of 0.05 runs two steps and leaves 0.01 for the next.
void RunFixedSteps() {
    auto& st = State();
    st.fixedAccumulator += Time::deltaTime;
    // A zero or negative setting falls back to 0.02, as it would otherwise break the division and
    // the loop.
    const float step = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
    // Never more than a third of a second of catch-up per frame, as a stalled frame would
    // otherwise snowball.
    const int maxSteps = std::max(1, static_cast<int>(0.3334f / step));
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the carry a hair short of it.
    while (st.fixedAccumulator >= step - 1e-7 && steps < maxSteps) {
        st.fixedAccumulator -= step;
        ++steps;
        Time::fixedTime += step;
        // deltaTime reads as the fixed step while fixed code runs, then gets the frame's value
        // back for Update.
        const float frameDelta = Time::deltaTime;
        Time::deltaTime = step;
        Time::inFixedTimeStep = true;
        ForEachRunning(st.fixedUpdaters, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
        for (auto* s : std::vector<EngineSystem*>(st.systems)) s->OnFixedStep();
        RoutineScheduler::ResumeFixedStep();
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }
    // Drops the backlog once the limit is hit: with a step of 0.02 a frame of 1 second runs 16
    // steps, 0.32 seconds, and gives up the other 0.68. A carry of no more than one step is kept.
    if (steps == maxSteps && st.fixedAccumulator > step) st.fixedAccumulator = 0;
}

void RunDelayedDestroys() {
    auto& st = State();
    if (st.delayedDestroys.empty()) return;
    std::vector<detail::DelayedDestroy> due;
    std::erase_if(st.delayedDestroys, [&](const detail::DelayedDestroy& d) {
        if (d.at > Time::time) return false;
        due.push_back(d);
        return true;
    });
    // An object that has died since resolves to nullptr, which Destroy ignores.
    for (auto& d : due) Destroy(Object::Resolve(d.id));
}

}  // namespace

namespace {

std::function<void(float)>& FrameDriver() {
    static std::function<void(float)> driver;
    return driver;
}

}  // namespace

// Includes the unspent fixed-step time, so that restoring with SetClocks also restores when the
// next fixed step falls due.
ClockState Runtime::Clocks() {
    return ClockState{.time = Time::time,
                      .unscaledTime = Time::unscaledTime,
                      .fixedTime = Time::fixedTime,
                      .fixedCarry = State().fixedAccumulator,
                      .frameCount = Time::frameCount};
}

void Runtime::SetClocks(const ClockState& clocks) {
    Time::time = clocks.time;
    Time::unscaledTime = clocks.unscaledTime;
    Time::fixedTime = clocks.fixedTime;
    State().fixedAccumulator = clocks.fixedCarry;
    Time::frameCount = clocks.frameCount;
}

// With a driver set, Frame does not call Step itself; the driver has to do so for the game to
// advance.
void Runtime::Frame(float realStep) {
    // A copy: the driver may replace itself (a replay that ends).
    if (const std::function<void(float)> driver = FrameDriver())
        driver(realStep);
    else
        Step(realStep);
}

void Runtime::SetFrameDriver(std::function<void(float)> driver) { FrameDriver() = std::move(driver); }

bool Runtime::HasFrameDriver() { return static_cast<bool>(FrameDriver()); }

// Runs one frame. The order is what components rely on: starts, input, fixed steps, Update,
// routines, LateUpdate, rendering, then destruction and scene loading.
void Runtime::Step(float unscaledStep, const FrameOptions& options) {
    auto& st = State();
    Time::BeginFrame(unscaledStep, options.frozen);
    Input::BeginFrame();
    detail::Core::RunPendingStarts();
    for (auto* s : std::vector<EngineSystem*>(st.systems)) s->OnInput();
    // A second pass, so each system's OnInput is done before the first OnInputApplied.
    for (auto* s : std::vector<EngineSystem*>(st.systems)) s->OnInputApplied();
    RunFixedSteps();
    // Repeated so that components created by input handling or fixed steps get Start before this
    // frame's Update.
    detail::Core::RunPendingStarts();
    ForEachRunning(st.updaters, "Update", [](Component& c) { c.Update(); });
    RoutineScheduler::ResumeFrame();
    ForEachRunning(st.lateUpdaters, "LateUpdate", [](Component& c) { c.LateUpdate(); });
    if (options.render)
        for (auto* s : std::vector<EngineSystem*>(st.systems)) s->OnRender();
    RoutineScheduler::ResumeEndOfFrame();
    // Before ProcessDestroys, so objects whose delay has run out are freed in this same frame.
    RunDelayedDestroys();
    detail::Core::ProcessDestroys();
    for (auto* s : std::vector<EngineSystem*>(st.systems)) s->OnFrameEnd();
    // Loading comes last, when this frame's component steps are over and the old scene can be
    // freed.
    if (st.pendingLoad) {
        // A copy, because LoadSceneNow resets pendingLoad and would leave its string_view
        // dangling.
        const std::string name = *st.pendingLoad;
        // A scene that cannot be built has logged why; the game goes on without it.
        (void)SceneManager::LoadSceneNow(name);
    }
}

void Runtime::RunFrames(int frames, float unscaledStep) {
    for (int i = 0; i < frames; ++i) Step(unscaledStep);
}

void Runtime::Simulate(float seconds, float unscaledStep) {
    // The margin stops a rounding error from adding a frame: a clock at 0.9999999 counts as having
    // reached 1.
    const double end = Time::time + seconds - 1e-6;
    int guard = 0;
    // The guard ends the loop after ten million steps if time does not advance, as with a step of
    // zero.
    while (Time::time < end && guard++ < 10'000'000) {
        Step(unscaledStep);
        // With the time scale at zero the end would never come, so it stops after one step.
        if (Time::timeScale <= 0.0f) break;
    }
}

// Returns to an empty untitled scene, destroying persistent objects and templates too. Registered
// systems, the scene builder, the build list and the frame driver stay.
void Runtime::Reset() {
    auto& st = State();
    st.pendingLoad.reset();
    st.delayedDestroys.clear();
    // Destroy only marks and queues, so the object list does not change under this loop.
    for (auto& o : st.objects)
        if (o->IsAlive() && !o->transform().parent()) Destroy(o.get());
    // Runs OnDisable and OnDestroy while the systems and the routine scheduler are still in use.
    detail::Core::ProcessDestroys();
    RoutineScheduler::Clear();
    // Also frees objects that OnDestroy created during the drain; they get no callbacks of their
    // own.
    st.objects.clear();
    st.components.clear();
    st.fixedUpdaters.clear();
    st.updaters.clear();
    st.lateUpdaters.clear();
    st.pendingStart.clear();
    st.batchPending.clear();
    st.batchDepth = 0;
    st.fixedAccumulator = 0;
    st.activeScene = std::make_unique<Scene>(Scene{"Untitled", -1});
    st.loadedListeners.clear();
    for (auto* s : std::vector<EngineSystem*>(st.systems)) s->OnReset();
    Time::Reset();
    Input::Reset();
}

}  // namespace engine
