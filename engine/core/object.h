#pragma once
#include <cstdint>

namespace engine {
namespace detail {
struct Core;
}

// Slot and generation of a live object. Index 0 is never used, so a default id is empty.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const ObjectId&) const = default;
    uint64_t Packed() const { return (static_cast<uint64_t>(generation) << 32) | index; }
};

// Base of scene objects and components: owns a slot in the object table, so handles to it
// read empty as soon as it is destroyed.
class Object {
public:
    Object();
    // A copy is a new object with a new id.
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId GetId() const { return id; }
    // Unique for the life of the process; also the owner id of the object's routines.
    uint64_t GetInstanceId() const { return id.Packed(); }
    // False from the moment Destroy is called on it (or on an ancestor).
    bool IsAlive() const { return alive; }

    // The live object with this id, or nullptr once it has been destroyed.
    static Object* Resolve(ObjectId id);
    static int LiveCount();

    // Grows whenever an object or component is destroyed, activated or deactivated, enabled or
    // disabled, or a transform changes parent or place among its siblings: everything that
    // decides what a walk of the hierarchy over live, active parts meets.
    static uint64_t HierarchyChanges() { return hierarchyChanges; }
    static void NoteHierarchyChange() { ++hierarchyChanges; }

protected:
    friend struct detail::Core;
    void MarkDestroyed();

private:
    static inline uint64_t hierarchyChanges = 1;
    ObjectId id;
    bool alive = true;
};

// A generation-checked reference to an Object of type T. Reads as empty once the object is
// destroyed; never dangles.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* object) : id(object ? object->GetId() : ObjectId{}) {}  // NOLINT: implicit by design
    Handle(std::nullptr_t) {}                                         // NOLINT
    static Handle FromId(ObjectId objectId) {
        Handle h;
        h.id = objectId;
        return h;
    }

    T* Get() const { return static_cast<T*>(Object::Resolve(id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId GetId() const { return id; }
    ObjectId& IdRef() { return id; }
    void Reset() { id = {}; }
    bool operator==(const Handle& o) const { return id == o.id; }
    bool operator==(const T* o) const { return Get() == o; }

private:
    ObjectId id;
};

}  // namespace engine
