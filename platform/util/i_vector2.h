#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Tarkel::Jobyard {

// Two 32-bit integers. Every operation returns a new value; arithmetic wraps on overflow.
struct IVector2 {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr IVector2() = default;
    constexpr explicit IVector2(std::int32_t all) : x(all), y(all) {}
    constexpr IVector2(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

    static constexpr IVector2 zero() { return {}; }

    IVector2 operator+(IVector2 o) const;
    IVector2 operator-(IVector2 o) const;
    IVector2 operator*(std::int32_t s) const;
    // Truncates toward zero; a divisor of 0 gives (0, 0).
    IVector2 operator/(std::int32_t d) const;
    // Every component plus one / minus one.
    IVector2& operator++();
    IVector2 operator++(int);
    IVector2& operator--();
    IVector2 operator--(int);

    constexpr bool operator==(const IVector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const IVector2& o) const { return !(*this == o); }

    // True when `other` holds an IVector2 with equal components; false when it holds nothing else.
    bool Equals(const std::any& other) const;
    // 637 + 7x + y, wrapping.
    std::int32_t GetHashCode() const;
};

// Equality comparer for hashed containers: also usable as both hasher and key-equal of an
// std::unordered_map.
struct IVector2Comp {
    static bool Equals(IVector2 one, IVector2 two) { return one == two; }
    // x XOR y.
    static std::int32_t GetHashCode(IVector2 v) { return v.x ^ v.y; }

    std::size_t operator()(IVector2 v) const {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(GetHashCode(v)));
    }
    bool operator()(IVector2 one, IVector2 two) const { return Equals(one, two); }
};

}  // namespace Tarkel::Jobyard
