/*
 * Computes the length and the text form of the integer vectors; both lengths add up the squares as
 * 32-bit integers and convert only the sum to float for the root.
 */
#include <cmath>

#include "platform/util/i_vector2_extensions.h"
#include "platform/util/i_vector3_extensions.h"

namespace Tarkel::Jobyard {

float IVector2Extensions::magnitude(IVector2 v) {
    // For (3, 4) the sum is 9 + 16 = 25 and the length 5.
    const std::int32_t sum = WrapAdd(WrapMul(v.x, v.x), WrapMul(v.y, v.y));
    return std::sqrt(static_cast<float>(sum));
}

std::string IVector2Extensions::toString(IVector2 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

float IVector3Extensions::magnitude(IVector3 v) {
    const std::int32_t sum = WrapAdd(WrapAdd(WrapMul(v.x, v.x), WrapMul(v.y, v.y)), WrapMul(v.z, v.z));
    return std::sqrt(static_cast<float>(sum));
}

std::string IVector3Extensions::toString(IVector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace Tarkel::Jobyard
