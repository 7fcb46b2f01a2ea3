/*
 * Keeps the table that turns an ObjectId into a live pointer. An object takes a slot when
 * constructed and gives it back in MarkDestroyed, or else in its destructor. Freed slots are
 * reused, and the generation tells the users apart.
 */
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct ObjectTable {
    // Starts with one unused slot so that index 0 is never handed out.
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::vector<uint32_t> freeSlots;
    int live = 0;
};

// Never destroyed: objects still alive when the process exits release their slots after
// static destructors have run.
ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable;
    return *table;
}

ObjectId Allocate(Object* object) {
    auto& t = Table();
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = object;
    ++t.live;
    return {index, t.slots[index].generation};
}

void Release(ObjectId id) {
    auto& t = Table();
    if (!id || id.index >= t.slots.size()) return;
    Slot& slot = t.slots[id.index];
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    // Ids given out earlier stop matching: after slot 5 is released at generation 1 it is next
    // issued as {5, 2}, and Resolve({5, 1}) gives nullptr.
    ++slot.generation;
    t.freeSlots.push_back(id.index);
    --t.live;
}

}  // namespace

Object::Object() : id(Allocate(this)) {}

Object::Object(const Object&) : id(Allocate(this)) {}

Object::~Object() {
    if (alive) Release(id);
}

void Object::MarkDestroyed() {
    if (!alive) return;
    alive = false;
    NoteHierarchyChange();
    Release(id);
}

Object* Object::Resolve(ObjectId id) {
    auto& t = Table();
    if (!id || id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

int Object::LiveCount() { return Table().live; }

}  // namespace engine
