/*
 * Builds changed copies of a 2-vector and spreads its components over a 3-vector; arguments are
 * taken by value, so the caller's vector is not altered.
 */
#pragma once

#include "engine/math/vector.h"

namespace Tarkel::Jobyard {

// Shorthands on a float 2-vector; the MakeV3 names follow the same rule as IVector2Extensions.
struct Vector2Extensions {
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

    // With replaces a component and Adjust adds to it: on (2, 5), WithX by 3 gives (3, 5) and
    // AdjustX by 3 gives (5, 5).
    static Vector2 WithX(Vector2 v, float x) { return {x, v.y}; }
    static Vector2 WithY(Vector2 v, float y) { return {v.x, y}; }
    static Vector2 AdjustX(Vector2 v, float x) { return {v.x + x, v.y}; }
    static Vector2 AdjustY(Vector2 v, float y) { return {v.x, v.y + y}; }

    // The letters after MakeV3 name the source of the result's x, y and z in that order: (2, 5)
    // through MakeV3Y0X gives (5, 0, 2).
    static Vector3 MakeV3XX0(Vector2 v) { return {v.x, v.x, 0}; }
    static Vector3 MakeV3XY0(Vector2 v) { return {v.x, v.y, 0}; }
    static Vector3 MakeV3X0X(Vector2 v) { return {v.x, 0, v.x}; }
    static Vector3 MakeV3X0Y(Vector2 v) { return {v.x, 0, v.y}; }
    static Vector3 MakeV30XX(Vector2 v) { return {0, v.x, v.x}; }
    static Vector3 MakeV30XY(Vector2 v) { return {0, v.x, v.y}; }
    static Vector3 MakeV3YY0(Vector2 v) { return {v.y, v.y, 0}; }
    static Vector3 MakeV3YX0(Vector2 v) { return {v.y, v.x, 0}; }
    static Vector3 MakeV3Y0Y(Vector2 v) { return {v.y, 0, v.y}; }
    static Vector3 MakeV3Y0X(Vector2 v) { return {v.y, 0, v.x}; }
    static Vector3 MakeV30YY(Vector2 v) { return {0, v.y, v.y}; }
    static Vector3 MakeV30YX(Vector2 v) { return {0, v.y, v.x}; }
};

}  // namespace Tarkel::Jobyard
