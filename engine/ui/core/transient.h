#pragma once
#include <utility>

namespace engine {

// A member that cloning does not copy: cached lookups and run-time state that belong to one
// instance. A copy starts from the default value.
template <class T>
struct Transient {
    T value{};

    Transient() = default;
    Transient(T v) : value(std::move(v)) {}  // NOLINT: implicit by design
    Transient(const Transient&) {}
    Transient& operator=(const Transient&) { return *this; }
    Transient& operator=(T v) {
        value = std::move(v);
        return *this;
    }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

}  // namespace engine
