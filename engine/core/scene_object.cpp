/*
 * Creates scene objects, switches them on and off, attaches components, delivers messages by
 * method name and finds objects by name, path or tag. Ownership is split: the runtime's shared
 * state holds the objects, and each object holds its components, so the pointers handed out here
 * are borrowed. Lifecycle work goes through detail::Core, which is called once the flags and lists
 * are up to date. Whether an object is active depends on its parents too, and that answer is
 * cached against a hierarchy change count.
 */
#include "engine/core/scene_object.h"

#include "engine/base/log.h"
#include "engine/core/runtime_internal.h"

namespace engine {

SceneObject::~SceneObject() = default;

const std::vector<std::unique_ptr<Component>>& detail::ComponentsOf(const SceneObject& object) {
    return object.Components();
}

// The Transform is installed by hand as the first component, since parenting and activity checks
// go through it. Enabling comes last, after the parent is set, because an inactive parent makes
// the new object inactive as well.
SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject());
    SceneObject* raw = object.get();
    raw->name = std::move(name);
    raw->ownerScene = detail::State().activeScene.get();
    auto transform = std::make_unique<Transform>();
    raw->transformComponent = transform.get();
    transform->owner = raw;
    raw->components.push_back(std::move(transform));
    detail::Core::RegisterObject(std::move(object));
    detail::Core::RegisterComponent(*raw->transformComponent);
    if (parent) raw->transformComponent->SetParent(parent, false);
    detail::Core::EnableTree(*raw);
    return raw;
}

// Walks up from this object and stops at the first one switched off. With A off above B above C,
// asking C reads C on, B on, A off and gives false. The answer holds until the change count moves,
// so code that alters a flag or a parent must note the change.
bool SceneObject::activeInHierarchy() const {
    const uint64_t changes = HierarchyChanges();
    if (activeSeenAt == changes) return activeSeen;
    bool active = true;
    for (const SceneObject* o = this; o && active;) {
        active = o->isActiveSelf;
        Transform* p = o->transformComponent->parent();
        o = p ? &p->sceneObject() : nullptr;
    }
    activeSeen = active;
    activeSeenAt = changes;
    return active;
}

void SceneObject::SetActive(bool active) {
    if (isActiveSelf == active) return;
    const bool wasActive = activeInHierarchy();
    isActiveSelf = active;
    // Must come before the second query, which would otherwise return the answer cached for
    // wasActive.
    NoteHierarchyChange();
    const bool nowActive = activeInHierarchy();
    if (!IsAlive()) return;
    // Under an inactive parent both answers are false, so just the flag changes and no lifecycle
    // step runs.
    if (wasActive && !nowActive) detail::Core::DisableTree(*this);
    if (!wasActive && nowActive) detail::Core::EnableTree(*this);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    raw->owner = this;
    components.push_back(std::move(component));
    detail::Core::RegisterComponent(*raw);
    if (!IsAlive()) return raw;
    // In a batch the object's id is queued instead of the component, once per component added. On
    // an inactive object outside a batch, the component is registered but not created here.
    if (detail::State().batchDepth > 0)
        detail::State().batchPending.push_back(GetId());
    else if (activeInHierarchy())
        detail::Core::EnsureCreated(*raw);
    return raw;
}

Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
    for (auto& c : components)
        if (c->IsAlive() && c->TypeName() == typeName) return c.get();
    return nullptr;
}

Component* FindObjectOfTypeName(std::string_view typeName) {
    for (Component* c : detail::AllComponents())
        if (c && c->IsAlive() && c->TypeName() == typeName && c->isActiveAndEnabled()) return c;
    return nullptr;
}

bool SceneObject::SendMessage(std::string_view methodName, const MessageArg& arg, bool required) {
    bool received = false;
    // A receiver may add components; walk by index over the ones present now.
    const size_t count = components.size();
    // The second bound covers a list that shrinks during a receiver's call.
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->IsAlive() && c->ReceiveMessage(methodName, arg)) received = true;
    }
    if (!received && required)
        Log::Warning("SendMessage " + std::string(methodName) + " has no receiver on " + name + "!");
    return received;
}

void SceneObject::BroadcastMessage(std::string_view methodName, const MessageArg& arg) {
    if (!activeInHierarchy()) return;
    SendMessage(methodName, arg);
    // Each child checks its own activity, so a receiver that deactivates this object also stops
    // the message from reaching its descendants.
    auto children = transform().Children();
    for (auto* child : children) child->sceneObject().BroadcastMessage(methodName, arg);
}

namespace {

bool Findable(const SceneObject& o, bool includeInactive) {
    if (!o.IsAlive() || detail::Core::IsTemplate(o)) return false;
    return includeInactive || o.activeInHierarchy();
}

// A name without a slash matches at any depth. For "/A/B/C" the leading slash is dropped, first is
// "A", and "B/C" is looked up below each root named A until one yields a findable object, so a
// root lacking that path does not end the search.
SceneObject* FindImpl(std::string_view path, bool includeInactive) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& o : detail::State().objects) {
        if (!Findable(*o, includeInactive)) continue;
        if (slash == std::string_view::npos) {
            if (o->name == path) return o.get();
            continue;
        }
        if (o->transform().parent() || o->name != first) continue;
        if (Transform* t = o->transform().Find(path.substr(slash + 1)))
            if (Findable(t->sceneObject(), includeInactive)) return &t->sceneObject();
    }
    return nullptr;
}

}  // namespace

SceneObject* SceneObject::Find(std::string_view nameOrPath) { return FindImpl(nameOrPath, false); }

SceneObject* SceneObject::FindIncludingInactive(std::string_view nameOrPath) { return FindImpl(nameOrPath, true); }

SceneObject* SceneObject::FindWithTag(std::string_view t) {
    for (auto& o : detail::State().objects)
        if (Findable(*o, false) && o->tag == t) return o.get();
    return nullptr;
}

std::vector<SceneObject*> SceneObject::FindObjectsWithTag(std::string_view t) {
    std::vector<SceneObject*> out;
    for (auto& o : detail::State().objects)
        if (Findable(*o, false) && o->tag == t) out.push_back(o.get());
    return out;
}

}  // namespace engine
