#pragma once
// A field whose every write is counted, so a system that compares fields with what it last took
// (the physics world with the colliders' shapes, the renderer with its kept batches) can skip the
// comparison while nothing was written.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// Whose Watched fields a write counts for: the physics world's (colliders, layers) or the
// renderer's (mesh and material names, shadow flags). Each system compares only after writes
// to its own fields, so painting a car does not make the physics world look at every collider.
enum class WatchedBy : uint8_t { Physics, Renderer };

namespace detail {
// Writes to the Watched fields of each kind since the program started.
template <WatchedBy By>
inline uint64_t watchedWrites = 0;
}  // namespace detail

// Reads as the value it holds; assigning it counts one write (whatever the value). Plain values
// and text (a name of a mesh or material).
template <class T, WatchedBy By = WatchedBy::Physics>
class Watched {
    static_assert(std::is_trivially_copyable_v<T> || std::is_same_v<T, std::string>);

public:
    using ValueType = T;

    Watched() = default;
    Watched(const T& v) : value(v) {}  // NOLINT: reads and converts like the plain field
    Watched(const Watched&) = default;
    Watched& operator=(const Watched& other) { return *this = other.value; }
    Watched& operator=(const T& v) {
        value = v;
        ++detail::watchedWrites<By>;
        return *this;
    }

    operator const T&() const { return value; }  // NOLINT
    // Text compares with text as the plain field would ("Dirt" == name).
    bool operator==(const T& other) const requires std::is_same_v<T, std::string> { return value == other; }
    const T& get() const { return value; }
    const T* operator->() const { return &value; }

    // The value's own operators, for a value type that defines them as members (Vector3).
    template <class U>
    auto operator+(const U& o) const -> decltype(std::declval<const T&>() + o) {
        return value + o;
    }
    template <class U>
    auto operator-(const U& o) const -> decltype(std::declval<const T&>() - o) {
        return value - o;
    }
    template <class U>
    auto operator*(const U& o) const -> decltype(std::declval<const T&>() * o) {
        return value * o;
    }
    template <class U>
    auto operator/(const U& o) const -> decltype(std::declval<const T&>() / o) {
        return value / o;
    }
    template <class U = T>
    auto operator-() const -> decltype(-std::declval<const U&>()) {
        return -value;
    }

    // Writes to every Watched field of this kind so far.
    static uint64_t Writes() { return detail::watchedWrites<By>; }

private:
    T value{};
};

template <class T>
struct IsWatched : std::false_type {};
template <class T, WatchedBy By>
struct IsWatched<Watched<T, By>> : std::true_type {};

}  // namespace engine
