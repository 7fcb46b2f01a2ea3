#pragma once

namespace engine::detail {

// A component's pointer to the physics world's record of it. A copy (a clone of the component)
// starts unlinked, as it is a different collider or body.
template <class T>
class WorldLink {
public:
    WorldLink() = default;
    WorldLink(const WorldLink&) {}
    WorldLink& operator=(const WorldLink&) { return *this; }

    T* get() const { return record; }
    void set(T* r) { record = r; }
    explicit operator bool() const { return record != nullptr; }

private:
    T* record = nullptr;
};

}  // namespace engine::detail
