#pragma once

#include <string>

#include "engine/math/vector.h"
#include "platform/util/i_vector2.h"
#include "platform/util/i_vector3.h"
#include "platform/util/wrapping_int.h"

namespace Tarkel::Jobyard {

// Shorthands on an IVector3. The MakeV2 names spell the two components taken, so MakeV2ZX(v) is
// (z, x).
struct IVector3Extensions {
    static IVector3 WithX(IVector3 v, std::int32_t x) { return {x, v.y, v.z}; }
    static IVector3 WithY(IVector3 v, std::int32_t y) { return {v.x, y, v.z}; }
    static IVector3 WithZ(IVector3 v, std::int32_t z) { return {v.x, v.y, z}; }
    static IVector3 AdjustX(IVector3 v, std::int32_t x) { return {WrapAdd(v.x, x), v.y, v.z}; }
    static IVector3 AdjustY(IVector3 v, std::int32_t y) { return {v.x, WrapAdd(v.y, y), v.z}; }
    static IVector3 AdjustZ(IVector3 v, std::int32_t z) { return {v.x, v.y, WrapAdd(v.z, z)}; }

    static IVector2 MakeV2XX(IVector3 v) { return {v.x, v.x}; }
    static IVector2 MakeV2XY(IVector3 v) { return {v.x, v.y}; }
    static IVector2 MakeV2XZ(IVector3 v) { return {v.x, v.z}; }
    static IVector2 MakeV2YX(IVector3 v) { return {v.y, v.x}; }
    static IVector2 MakeV2YY(IVector3 v) { return {v.y, v.y}; }
    static IVector2 MakeV2YZ(IVector3 v) { return {v.y, v.z}; }
    static IVector2 MakeV2ZX(IVector3 v) { return {v.z, v.x}; }
    static IVector2 MakeV2ZY(IVector3 v) { return {v.z, v.y}; }
    static IVector2 MakeV2ZZ(IVector3 v) { return {v.z, v.z}; }

    // The square root of x*x + y*y + z*z, the sum formed in 32-bit integers.
    static float magnitude(IVector3 v);
    static engine::Vector3 MakeVector3(IVector3 v) {
        return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
    }
    // "(1, -2, 30)".
    static std::string toString(IVector3 v);
};

}  // namespace Tarkel::Jobyard
