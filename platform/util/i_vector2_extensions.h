#pragma once

#include <string>

#include "engine/math/vector.h"
#include "platform/util/i_vector2.h"
#include "platform/util/i_vector3.h"
#include "platform/util/wrapping_int.h"

namespace Tarkel::Jobyard {

// Shorthands on an IVector2. The MakeV3 names spell the result's components: X = v.x, Y = v.y,
// 0 = zero, so MakeV3X0Y(v) is (x, 0, y).
struct IVector2Extensions {
    static IVector2 WithX(IVector2 v, std::int32_t x) { return {x, v.y}; }
    static IVector2 WithY(IVector2 v, std::int32_t y) { return {v.x, y}; }
    static IVector2 AdjustX(IVector2 v, std::int32_t x) { return {WrapAdd(v.x, x), v.y}; }
    static IVector2 AdjustY(IVector2 v, std::int32_t y) { return {v.x, WrapAdd(v.y, y)}; }

    static IVector3 MakeV3XX0(IVector2 v) { return {v.x, v.x, 0}; }
    static IVector3 MakeV3XY0(IVector2 v) { return {v.x, v.y, 0}; }
    static IVector3 MakeV3X0X(IVector2 v) { return {v.x, 0, v.x}; }
    static IVector3 MakeV3X0Y(IVector2 v) { return {v.x, 0, v.y}; }
    static IVector3 MakeV30XX(IVector2 v) { return {0, v.x, v.x}; }
    static IVector3 MakeV30XY(IVector2 v) { return {0, v.x, v.y}; }
    static IVector3 MakeV3YY0(IVector2 v) { return {v.y, v.y, 0}; }
    static IVector3 MakeV3YX0(IVector2 v) { return {v.y, v.x, 0}; }
    static IVector3 MakeV3Y0Y(IVector2 v) { return {v.y, 0, v.y}; }
    static IVector3 MakeV3Y0X(IVector2 v) { return {v.y, 0, v.x}; }
    static IVector3 MakeV30YY(IVector2 v) { return {0, v.y, v.y}; }
    static IVector3 MakeV30YX(IVector2 v) { return {0, v.y, v.x}; }

    // The square root of x*x + y*y, the sum formed in 32-bit integers (so it wraps) and then
    // converted to a float.
    static float magnitude(IVector2 v);
    static engine::Vector2 MakeVector2(IVector2 v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
    // "(3, -4)".
    static std::string toString(IVector2 v);
};

}  // namespace Tarkel::Jobyard
