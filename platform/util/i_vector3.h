#pragma once

#include <any>
#include <cstddef>
#include <cstdint>

namespace Tarkel::Jobyard {

// Three 32-bit integers. Every operation returns a new value; arithmetic wraps on overflow.
struct IVector3 {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    constexpr IVector3() = default;
    constexpr explicit IVector3(std::int32_t all) : x(all), y(all), z(all) {}
    constexpr IVector3(std::int32_t x_, std::int32_t y_) : x(x_), y(y_), z(0) {}
    constexpr IVector3(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}

    static constexpr IVector3 zero() { return {}; }

    IVector3 operator+(IVector3 o) const;
    IVector3 operator-(IVector3 o) const;
    IVector3 operator*(std::int32_t s) const;
    // Truncates toward zero; a divisor of 0 gives (0, 0, 0).
    IVector3 operator/(std::int32_t d) const;
    IVector3& operator++();
    IVector3 operator++(int);
    IVector3& operator--();
    IVector3 operator--(int);

    constexpr bool operator==(const IVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const IVector3& o) const { return !(*this == o); }

    bool Equals(const std::any& other) const;
    // 4459 + 49x + 7y + z, wrapping.
    std::int32_t GetHashCode() const;
};

struct IVector3Comp {
    static bool Equals(IVector3 one, IVector3 two) { return one == two; }
    // x XOR y XOR z.
    static std::int32_t GetHashCode(IVector3 v) { return v.x ^ v.y ^ v.z; }

    std::size_t operator()(IVector3 v) const {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(GetHashCode(v)));
    }
    bool operator()(IVector3 one, IVector3 two) const { return Equals(one, two); }
};

}  // namespace Tarkel::Jobyard
