/*
 * Works on each component through the wrapping helpers, because plain signed overflow is undefined
 * in C++.
 */
#include "platform/util/i_vector2.h"

#include "platform/util/wrapping_int.h"

namespace Tarkel::Jobyard {

IVector2 IVector2::operator+(IVector2 o) const { return {WrapAdd(x, o.x), WrapAdd(y, o.y)}; }
IVector2 IVector2::operator-(IVector2 o) const { return {WrapSub(x, o.x), WrapSub(y, o.y)}; }
IVector2 IVector2::operator*(std::int32_t s) const { return {WrapMul(x, s), WrapMul(y, s)}; }
IVector2 IVector2::operator/(std::int32_t d) const { return {WrapDiv(x, d), WrapDiv(y, d)}; }

IVector2& IVector2::operator++() { return *this = *this + IVector2(1); }
IVector2 IVector2::operator++(int) {
    // The copy is taken before the change: postfix ++ on (1, 2) returns (1, 2) and leaves (2, 3).
    const IVector2 before = *this;
    ++*this;
    return before;
}
IVector2& IVector2::operator--() { return *this = *this - IVector2(1); }
IVector2 IVector2::operator--(int) {
    const IVector2 before = *this;
    --*this;
    return before;
}

bool IVector2::Equals(const std::any& other) const {
    const auto* v = std::any_cast<IVector2>(&other);
    return v != nullptr && *v == *this;
}

// Different vectors can share a hash: (1, 0) and (0, 7) both give 644, so a match still needs an
// equality check.
std::int32_t IVector2::GetHashCode() const { return WrapAdd(WrapAdd(637, WrapMul(7, x)), y); }

}  // namespace Tarkel::Jobyard
