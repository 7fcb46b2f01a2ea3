/*
 * Carries out three-component arithmetic through the wrapping helpers, with ++ and -- built on +
 * and - so that they wrap alike.
 */
#include "platform/util/i_vector3.h"

#include "platform/util/wrapping_int.h"

namespace Tarkel::Jobyard {

IVector3 IVector3::operator+(IVector3 o) const { return {WrapAdd(x, o.x), WrapAdd(y, o.y), WrapAdd(z, o.z)}; }
IVector3 IVector3::operator-(IVector3 o) const { return {WrapSub(x, o.x), WrapSub(y, o.y), WrapSub(z, o.z)}; }
IVector3 IVector3::operator*(std::int32_t s) const { return {WrapMul(x, s), WrapMul(y, s), WrapMul(z, s)}; }
IVector3 IVector3::operator/(std::int32_t d) const { return {WrapDiv(x, d), WrapDiv(y, d), WrapDiv(z, d)}; }

IVector3& IVector3::operator++() { return *this = *this + IVector3(1); }
IVector3 IVector3::operator++(int) {
    const IVector3 before = *this;
    ++*this;
    return before;
}
IVector3& IVector3::operator--() { return *this = *this - IVector3(1); }
IVector3 IVector3::operator--(int) {
    const IVector3 before = *this;
    --*this;
    return before;
}

bool IVector3::Equals(const std::any& other) const {
    // The pointer form of any_cast gives null instead of throwing when other is empty or holds
    // another type, even an IVector2.
    const auto* v = std::any_cast<IVector3>(&other);
    return v != nullptr && *v == *this;
}

// Equals starting at 13 and, for each component in turn, multiplying by 7 and adding it: (1, 2, 3)
// goes 92, 646, 4525.
std::int32_t IVector3::GetHashCode() const { return WrapAdd(WrapAdd(WrapAdd(4459, WrapMul(49, x)), WrapMul(7, y)), z); }

}  // namespace Tarkel::Jobyard
