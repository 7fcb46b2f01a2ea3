#pragma once

#include <cstdint>
#include <limits>

namespace Tarkel::Jobyard {

// 32-bit integer arithmetic that wraps like two's-complement hardware instead of overflowing.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// Truncates toward zero; 0 for a divisor of 0; the lowest value divided by -1 wraps to itself.
constexpr std::int32_t WrapDiv(std::int32_t a, std::int32_t d) {
    if (d == 0) return 0;
    if (d == -1) return WrapSub(0, a);
    return a / d;
}

}  // namespace Tarkel::Jobyard
