#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/watched.h"

namespace engine {
namespace detail {
struct Core;
}

class Scene;

// A thing in a scene: a name, a tag, a layer, a Transform and components.
class SceneObject final : public Object {
public:
    static constexpr std::string_view StaticTypeName = "SceneObject";
    static constexpr bool IsComponentType = false;

    ~SceneObject() override;

    // Creates an active object in the active scene (or under parent, in the parent's scene).
    static SceneObject* Create(std::string name, Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";
    // Watched, as the physics world rebuilds a collider whose object changed layer (and the
    // renderer looks again at which batch its renderer is in).
    Watched<int> layer = 0;

    Transform& transform() const { return *transformComponent; }
    Scene* scene() const { return ownerScene; }

    bool activeSelf() const { return isActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Adds a component; on an active object it is created (Awake, OnEnable) at once.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(std::make_unique<T>()));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive objects only when includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : transform().Children())
            if (auto* t = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o;
             o = o->transform().parent() ? &o->transform().parent()->sceneObject() : nullptr)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    Component* GetComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Calls the named method on every component of this object that registers it. Returns
    // false (and warns when required) if none did.
    bool SendMessage(std::string_view methodName, const MessageArg& arg = {}, bool required = false);
    // The same on this object and all its active descendants.
    void BroadcastMessage(std::string_view methodName, const MessageArg& arg = {});

    // Active objects by name; a path "A/B" starts at a root object named A.
    static SceneObject* Find(std::string_view nameOrPath);
    // Also inactive objects.
    static SceneObject* FindIncludingInactive(std::string_view nameOrPath);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);

    // Depth first over this object and its descendants.
    template <class F>
    void ForEachInHierarchy(F&& fn) {
        fn(*this);
        for (auto* child : transform().Children()) child->sceneObject().ForEachInHierarchy(fn);
    }

    // Where a subsystem that answers many questions per object and frame keeps this object's
    // answer (the UI toolkit's component cache): the entry and the version of the subsystem's
    // table it belongs to. A new object starts with none.
    struct CacheSlot {
        std::uint64_t version = 0;
        std::uint32_t index = 0;
    };
    mutable CacheSlot uiCacheSlot;

private:
    friend class Runtime;
    friend class Transform;
    friend struct detail::Core;
    SceneObject() = default;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto* child : transform().Children()) child->sceneObject().CollectInChildren<T>(out, includeInactive);
    }

    std::vector<std::unique_ptr<Component>> components;
    Transform* transformComponent = nullptr;
    Scene* ownerScene = nullptr;
    bool isActiveSelf = true;
    // activeInHierarchy's last answer and the hierarchy's change count it was given at: asked
    // many times a frame (layout, raycasts, tints), it walks the parents only after a change.
    mutable bool activeSeen = false;
    mutable std::uint64_t activeSeenAt = 0;
    bool surviveLoads = false;
    bool pendingDestroy = false;
};

// Destroys an object or component at the end of the frame (or after delay seconds of scaled
// time). Handles to it, and to its children, read empty at once.
void Destroy(Object* object, float delay = 0.0f);
void Destroy(SceneObject& object, float delay = 0.0f);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(SceneObject* object);

// A template (prefab) object: inactive, outside every scene, kept across loads. Clones of it
// are active objects in the active scene.
SceneObject* CreateTemplate(std::string name);
// Turns an existing root object into a template.
void MakeTemplate(SceneObject& root);

// Clones an object or template with all its children and component fields; references
// inside the cloned hierarchy point at the clone's own objects.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);

// Every live, active-in-hierarchy component of type T in creation order (inactive too if asked).
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);
// The first live, active and enabled component whose type is named typeName, for callers that
// cannot include the type (a component of another layer, or one a scene may not have).
Component* FindObjectOfTypeName(std::string_view typeName);

namespace detail {
// All live components in creation order, for the find functions.
const std::vector<Component*>& AllComponents();
// True for components of templates (prefabs), which live outside every scene.
bool InTemplate(const Component& component);
}  // namespace detail

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : detail::AllComponents()) {
        if (!c || !c->IsAlive()) continue;
        if (auto* t = dynamic_cast<T*>(c)) {
            if (c->isActiveAndEnabled() || (includeInactive && !detail::InTemplate(*c))) out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (Component* c : detail::AllComponents()) {
        if (!c || !c->IsAlive()) continue;
        if (auto* t = dynamic_cast<T*>(c))
            if (c->isActiveAndEnabled() || (includeInactive && !detail::InTemplate(*c))) return t;
    }
    return nullptr;
}

}  // namespace engine
